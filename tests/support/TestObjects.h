#pragma once

#include <QObject>

#include <initializer_list>

// Runs several Qt Test objects in one executable; returns 0 only when all of them passed.
int RunTestObjects(int argc, char** argv, std::initializer_list<QObject*> tests);
