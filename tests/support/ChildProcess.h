#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QtTest>

namespace TestSupport {

// A test executable runs its child test class when this variable is set; the child checks what
// can only be seen in another process (another environment, another application directory).
inline constexpr char kChildVariable[] = "TEST_CHILD";

struct ChildResult {
    int exitCode = -1;
    QByteArray output;
};

// Runs `program` (this executable when empty) with the given test functions of its child class.
ChildResult RunChild(const QStringList& testFunctions, QProcessEnvironment environment,
                     const QString& program = QString());

} // namespace TestSupport

// main() of a test executable that also runs as its own child (see RunChild).
#define QTEST_MAIN_WITH_CHILD(TestClass, ChildClass)                                     \
    int main(int argc, char** argv)                                                      \
    {                                                                                    \
        QCoreApplication app(argc, argv);                                                \
        if (qEnvironmentVariableIsSet(TestSupport::kChildVariable)) {                    \
            ChildClass child;                                                            \
            return QTest::qExec(&child, argc, argv);                                     \
        }                                                                                \
        TestClass test;                                                                  \
        return QTest::qExec(&test, argc, argv);                                          \
    }
