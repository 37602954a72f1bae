/*
 * Loads the city names from a Qt resource and answers prefix searches over them. Both sides are
 * lower-cased for the comparison only, so results keep their stored spelling.
 */
#include "core/utilities/CitiesHelper.h"

#include <QFile>
#include <QTextStream>

namespace Core::Utilities {

CitiesHelper* CitiesHelper::sInstance = nullptr;

CitiesHelper* CitiesHelper::GetInstance()
{
    if (!sInstance)
        sInstance = new CitiesHelper;
    return sInstance;
}

CitiesHelper::CitiesHelper()
{
    QFile file(":/raw/cities.txt");
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    QTextStream stream(&file);
    // Without this, Qt 5 decodes by the system locale, and non-ASCII names could come out garbled.
    stream.setCodec("UTF-8");
    while (!stream.atEnd())
        cities.push_back(stream.readLine().toStdString());
}

std::vector<std::string> CitiesHelper::SuitableCities(std::string text)
{
    std::vector<std::string> result;
    // Every name begins with an empty string, so going on would return the whole list.
    if (text.empty())
        return result;
    // Qt's Unicode lower-casing keeps "ё" apart from "е".
    const QString typed = QString::fromStdString(text).toLower();
    for (const auto& city : cities)
        if (QString::fromStdString(city).toLower().startsWith(typed))
            result.push_back(city);
    return result;
}

} // namespace Core::Utilities
