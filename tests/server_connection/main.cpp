/*
 * Hands the request and reply tests to one runner under a single application object.
 */
#include "RepliesTest.h"
#include "RequestsTest.h"

#include "support/TestObjects.h"

#include <QCoreApplication>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    RequestsTest requests;
    RepliesTest replies;
    return RunTestObjects(argc, argv, {&requests, &replies});
}
