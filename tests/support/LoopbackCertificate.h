#pragma once

#include <QString>
#include <QTemporaryDir>

namespace TestSupport {

// A self-signed certificate for the address 127.0.0.1, made with openssl in a temporary folder,
// for a TLS server of a test (StandInService::StartTls).
class LoopbackCertificate {
public:
    LoopbackCertificate();

    // False when openssl could not make it.
    bool IsReady() const;
    QString CertificateFile() const;
    QString KeyFile() const;

    // Makes Qt's default TLS configuration of this process trust the certificate, so that
    // requests to the server that shows it succeed.
    void TrustInThisProcess() const;

private:
    QTemporaryDir mDir;
    bool mReady = false;
};

} // namespace TestSupport
