/*
 * Runs the openssl tool once, in the constructor, to write a key and a certificate into a
 * temporary folder, and can add that certificate to Qt's trusted ones. Check IsReady before using
 * either file; both go with the object.
 */
#include "support/LoopbackCertificate.h"

#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>

namespace TestSupport {

LoopbackCertificate::LoopbackCertificate()
{
    if (!mDir.isValid())
        return;
    QProcess openssl;
    openssl.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    openssl.start("openssl", {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                              "-nodes", "-days", "30", "-subj", "/CN=127.0.0.1", "-addext",
                              "subjectAltName=IP:127.0.0.1", "-keyout", KeyFile(), "-out", CertificateFile()});
    // A tool that is not installed, takes over 30 s or exits with an error leaves this false.
    mReady = openssl.waitForFinished(30000) && openssl.exitStatus() == QProcess::NormalExit
        && openssl.exitCode() == 0;
}

bool LoopbackCertificate::IsReady() const
{
    return mReady;
}

QString LoopbackCertificate::CertificateFile() const
{
    return mDir.filePath("certificate.pem");
}

QString LoopbackCertificate::KeyFile() const
{
    return mDir.filePath("key.pem");
}

void LoopbackCertificate::TrustInThisProcess() const
{
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    // The default configuration is handed out as a copy, so it has to be set again below to take
    // effect.
    configuration.addCaCertificates(QSslCertificate::fromPath(CertificateFile()));
    QSslConfiguration::setDefaultConfiguration(configuration);
}

} // namespace TestSupport
