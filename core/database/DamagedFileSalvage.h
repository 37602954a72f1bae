#pragma once

#include <QString>

#include <vector>

namespace Core::DataBase {

// Replaces a damaged database file by a fresh one that holds whatever of it still reads, as
// SQLite's own recovery does: the sign-in (only whole), the stored configuration (only as whole
// JSON) and every play report that reads, so that a damaged page costs only its own rows. The
// fresh file is written beside the damaged one first; the damaged file is kept under a name of
// its own, "<name>.damaged.<n>", the last three of them; then the fresh file takes its name in one
// step, so that at no moment is there no file under that name.
class DamagedFileSalvage {
public:
    // One of the player's tables and its definition.
    struct Table {
        QString name;
        QString create;
    };

    DamagedFileSalvage() = delete;

    // True when the file at `path` has been replaced; logs once what was carried over and what
    // was lost. False, with the file left as it is, when the salvage could not be written whole
    // (a full disk) or the file turned out busy.
    static bool Replace(const QString& path, const std::vector<Table>& tables);
};

} // namespace Core::DataBase
