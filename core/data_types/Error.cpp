/*
 * Gives the defaults that subclasses build on: every predicate answers false, so a subclass
 * overrides just those it can recognise. The factories return a plain Error with a fixed message
 * for the user, so their errors answer false to every predicate too, and ToString puts "Error: "
 * before the text.
 */
#include "core/data_types/Error.h"

namespace Core::DataTypes {

std::string Error::ToString() const
{
    return "Error: " + message;
}

bool Error::IsWrongTokenError() const
{
    return false;
}

bool Error::IsNoCertificateError() const
{
    return false;
}

bool Error::IsAccountIsBlockedError() const
{
    return false;
}

bool Error::IsPlayerControlDisabledError() const
{
    return false;
}

bool Error::IsCurrentIntervalNotFoundError() const
{
    return false;
}

bool Error::IsObjectExportedError() const
{
    return false;
}

bool Error::IsMalformedRequestError() const
{
    return false;
}

std::shared_ptr<Error> Error::CreateDataBaseError()
{
    auto error = std::make_shared<Error>();
    error->message = "Ошибка чтения/записи базы данных";
    return error;
}

std::shared_ptr<Error> Error::CreateReadFileError()
{
    auto error = std::make_shared<Error>();
    error->message = "Ошибка чтения файла";
    return error;
}

std::shared_ptr<Error> Error::CreateCredentialStoreLockedError()
{
    auto error = std::make_shared<Error>();
    // The text tells the user that the object was not changed and that the choice must be repeated
    // once the store is unlocked.
    error->message = "Хранилище паролей заблокировано: вход для другого объекта нельзя сохранить, поэтому объект "
                     "не сменён. Разблокируйте хранилище паролей системы и повторите выбор";
    return error;
}

} // namespace Core::DataTypes
