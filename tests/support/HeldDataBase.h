#pragma once

#include <QProcess>
#include <QString>

namespace TestSupport {

// Another program that holds "db.sqlite" beside the executable in a transaction, as a backup tool
// or a database browser may, until Release, or until the application log holds
// `releasedAtLogText` when one is given. Exclusive keeps readers out too; Writes only writers.
class HeldDataBase {
public:
    enum class Hold { Exclusive, Writes };
    explicit HeldDataBase(Hold hold = Hold::Exclusive, const QString& releasedAtLogText = QString());
    ~HeldDataBase();
    HeldDataBase(const HeldDataBase&) = delete;
    HeldDataBase& operator=(const HeldDataBase&) = delete;

    // True once the file is held.
    bool IsHeld() const;
    // Ends the hold, whatever the log says; true once the holder has committed and gone.
    bool Release();

private:
    QProcess holder;
    bool held = false;
};

} // namespace TestSupport
