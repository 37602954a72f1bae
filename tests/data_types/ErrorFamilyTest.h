/*
 * Declares the Qt Test slots for the error types' texts, predicates and factories, with their data
 * tables.
 */
#pragma once

#include <QObject>

class ErrorFamilyTest : public QObject {
    Q_OBJECT

private slots:
    void toStringPrefixes_data();
    void toStringPrefixes();
    void predicatesOfApiCodes_data();
    void predicatesOfApiCodes();
    void otherErrorsAnswerNoPredicate_data();
    void otherErrorsAnswerNoPredicate();
    void localFailureFactories();
};
