#pragma once

#include "core/database/DamagedFileSalvage.h"
#include "core/utilities/Backoff.h"
#include "core/utilities/OutageLatch.h"

#include <QByteArray>
#include <QFuture>
#include <QSqlDatabase>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace Core::DataBase {

// A SQLite file, its connection and its health: every operation opens the file, runs its
// statements and closes it again. A file that SQLite cannot read as a sound database is replaced
// by its salvage (DamagedFileSalvage), which carries what of it still reads as `schema` says.
class DatabaseFile {
public:
    // `replaced` is called each time a salvage has taken the damaged file's place.
    DatabaseFile(const QString& path, DamagedFileSalvage::Schema schema, std::function<void()> replaced);

    QSqlDatabase& Connection();

    // Runs `statements` on the open connection. The file is checked at the first operation of
    // the process, and again when an operation fails: a damaged file is replaced, and the
    // failed statements run once more on the new file.
    bool WithOpenConnection(const std::function<bool()>& statements);
    // Between two operations, with the connection closed: a salvage written meanwhile takes the
    // damaged file's place, unless the damaged file was written after the salvage began; then it
    // is written again at once, with the writes held.
    void PutWrittenSalvageInPlace();
    // The damaged file stays for want of room to write its salvage: its rows are read with
    // ReadableRows.
    bool SalvageDeferred() const;
    // DamagedFileSalvage::ReadableRows of this file; nothing for a table that the schema does not know.
    std::optional<std::vector<QVariantList>> ReadableRows(const QString& table, const QStringList& columns) const;

private:
    enum class FileState { Sound, Damaged, Unknown };

    // Opens the connection, runs `statements` and closes it again, whatever they returned.
    bool RunOnOpenConnection(const std::function<bool()>& statements);
    // True when the file was damaged and has been replaced. The rows carried over keep their row ids.
    // A salvage that could not be written is tried again only after a while, and said once; that
    // one is written on a worker thread, and put in place by PutWrittenSalvageInPlace.
    bool ReplaceDamagedFile();
    // True when the salvage took the damaged file's place; otherwise it is tried again later.
    bool Salvaged(DamagedFileSalvage::Outcome outcome);
    // With `holdWrites` the connection opens the file read-only until the salvage is written, so
    // that every write fails at once and none can overtake it; reads go on.
    void StartSalvage(bool holdWrites);
    // Changes with every write into the file: SQLite's change counter in its header, and its size.
    QByteArray FileVersion() const;
    FileState CheckFile();

    QSqlDatabase mConnection;
    const DamagedFileSalvage::Schema mSchema;
    const std::function<void()> mReplaced;
    bool mFileChecked = false;
    // Down while the damaged file stays for want of room to write its salvage.
    Core::Utilities::OutageLatch mNoRoomForSalvage;
    Core::Utilities::Backoff mSalvageRetry;
    // The salvage being written on a worker thread, and the version of the file it began at.
    bool mSalvageRunning = false;
    QFuture<DamagedFileSalvage::Written> mSalvageWritten;
    QByteArray mSalvagedVersion;
    // The connection's options as they were before the writes were held; empty while none are.
    std::optional<QString> mOptionsBeforeHeldWrites;
};

} // namespace Core::DataBase
