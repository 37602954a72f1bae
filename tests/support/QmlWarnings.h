#pragma once

#include <QString>

// Screen tests fail on every QML warning or error, which otherwise go by silently: an unknown
// property, a binding loop, a missing file or type, a TypeError or ReferenceError, any message
// with a QML location ("qrc:/...:12:5: ..."), a failed QML connection or function call, and the
// warning of BaseWidgetDesktop about an objectName that no object has.
namespace TestSupport {

// Installs the check in front of Qt Test's own message handler, so call it once Qt Test runs
// (from initTestCase of every test object). Every message still reaches the test's output.
void FailOnQmlWarnings();

// While it lives, messages that match `pattern` (a regular expression) are expected and fail
// nothing; when it goes and none has come, the test fails.
class ExpectedQmlWarning {
public:
    explicit ExpectedQmlWarning(const QString& pattern);
    ~ExpectedQmlWarning();
    ExpectedQmlWarning(const ExpectedQmlWarning&) = delete;
    ExpectedQmlWarning& operator=(const ExpectedQmlWarning&) = delete;

    int Count() const;

private:
    int id;
};

} // namespace TestSupport
