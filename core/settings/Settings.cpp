#include "core/settings/Settings.h"

#include "core/utilities/AutorunHelper.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <limits>
#include <memory>
#include <mutex>

namespace Core {

using Core::DataTypes::Playback::ContentType;
using Core::Vendor::AudioOutput;
using Core::Vendor::VlcWrapper;

namespace {

// The file as last read, kept with the stamp (size and time of change) it had then: a read
// answers from here unless the stamp has changed, so a hand edit or another process's write is
// seen by the next read, and a read never waits while a write waits for the file's lock.
// Every write through the accessors makes the next read read the file again.
struct FileCache {
    std::mutex mutex;
    QByteArray path; // the application directory does not change
    bool valid = false;
    std::array<long long, 3> stamp {};
    QVariantHash values;
};

FileCache& Cache()
{
    static FileCache cache;
    return cache;
}

// A missing file has a size of -1.
std::array<long long, 3> StampOf(const QByteArray& path)
{
    struct stat status {};
    if (stat(path.constData(), &status) != 0)
        return {-1, 0, 0};
    return {status.st_size, status.st_mtim.tv_sec, status.st_mtim.tv_nsec};
}

// Until the application object exists its directory reads as empty, which would put the file
// at "/settings.ini": then getters give their defaults and setters write nothing.
QVariant Read(const std::string& key, const QVariant& defaultValue)
{
    if (!QCoreApplication::instance())
        return defaultValue;
    FileCache& cache = Cache();
    std::lock_guard<std::mutex> lock(cache.mutex);
    if (cache.path.isEmpty())
        cache.path = QFile::encodeName(QString::fromStdString(Settings::SettingsFileName()));
    // Stamped before it is read: a change made meanwhile shows as a new stamp next time.
    const auto stamp = StampOf(cache.path);
    if (!cache.valid || stamp != cache.stamp) {
        const QSettings file(QFile::decodeName(cache.path), QSettings::IniFormat);
        cache.values.clear();
        for (const QString& name : file.allKeys())
            cache.values.insert(name, file.value(name));
        cache.stamp = stamp;
        cache.valid = true;
    }
    return cache.values.value(QString::fromStdString(key), defaultValue);
}

// A value the file already holds (compared in its text form) is not written again: QSettings
// would rewrite and sync the whole file, and the theme is written back at every start. Writers
// take turns, so that of two writes of one key the later one stays.
void Write(const std::string& key, const QVariant& value)
{
    if (!QCoreApplication::instance())
        return;
    static std::mutex writing;
    std::lock_guard<std::mutex> turn(writing);
    const QVariant stored = Read(key, QVariant());
    if (stored.isValid() && stored == value)
        return;
    QSettings(QString::fromStdString(Settings::SettingsFileName()), QSettings::IniFormat)
        .setValue(QString::fromStdString(key), value);
    FileCache& cache = Cache();
    std::lock_guard<std::mutex> lock(cache.mutex);
    cache.valid = false;
}

bool ReadBool(const std::string& key, bool defaultValue)
{
    return Read(key, defaultValue).toBool();
}

std::string ReadText(const std::string& key)
{
    return Read(key, QString()).toString().toStdString();
}

// A stored number that does not convert, or that its setter would refuse, reads as the
// default: a damaged file must not arm a zero-minute timer or a zero-second slideshow.
// It is read through 64 bits, so that an overlong number cannot wrap into the allowed values.
template <typename Number>
Number ReadNumber(const std::string& key, Number defaultValue, bool (*allowed)(Number))
{
    bool ok = false;
    const qlonglong value = Read(key, defaultValue).toLongLong(&ok);
    const bool fits = value >= std::numeric_limits<Number>::min()
        && value <= std::numeric_limits<Number>::max();
    return ok && fits && allowed(Number(value)) ? Number(value) : defaultValue;
}

bool IsUpdateInterval(unsigned int minutes)
{
    const auto values = Settings::GetAvailableUpdateIntervalsMinutes();
    return std::find(values.begin(), values.end(), minutes) != values.end();
}

bool IsDelay(unsigned int seconds)
{
    const auto values = Settings::AvailableDelayValuesSeconds();
    return std::find(values.begin(), values.end(), seconds) != values.end();
}

bool IsCrossfadeInterval(int seconds)
{
    return seconds >= Settings::GetMinCrossfadeIntervalSeconds()
        && seconds <= Settings::GetMaxCrossfadeIntervalSeconds();
}

bool IsPhotosDuration(unsigned int seconds)
{
    return seconds >= Settings::GetMinPhotosDurationSeconds()
        && seconds <= Settings::GetMaxPhotosDurationSeconds();
}

} // namespace

Settings* Settings::sInstance = nullptr;

Settings* Settings::GetInstance()
{
    static std::once_flag created;
    std::call_once(created, [] { sInstance = new Settings; });
    return sInstance;
}

VlcWrapper& Settings::Player()
{
    std::call_once(playerMade, [this] { vlcWrapper = std::make_unique<VlcWrapper>(); });
    return *vlcWrapper;
}

std::string Settings::SettingsFileName()
{
    return (QCoreApplication::applicationDirPath() + "/settings.ini").toStdString();
}

bool Settings::GetShuffle(ContentType type)
{
    switch (type) {
    case ContentType::Music: return ReadBool(sShuffleMusicKey, sShuffleMusicDefaultValue);
    case ContentType::Video: return ReadBool(sShuffleVideoKey, sShuffleVideoDefaultValue);
    case ContentType::Photo: return ReadBool(sShufflePhotoKey, sShufflePhotoDefaultValue);
    default: return false;
    }
}

void Settings::SetShuffle(ContentType type, bool shuffle)
{
    switch (type) {
    case ContentType::Music: Write(sShuffleMusicKey, shuffle); break;
    case ContentType::Video: Write(sShuffleVideoKey, shuffle); break;
    case ContentType::Photo: Write(sShufflePhotoKey, shuffle); break;
    default: break;
    }
}

bool Settings::GetUseEqualizer()
{
    return ReadBool(sUseEqualizerKey, sUseEqualizerDefaultValue);
}

void Settings::SetUseEqualizer(bool use)
{
    Write(sUseEqualizerKey, use);
}

double Settings::GetAmplifierValue()
{
    bool ok = false;
    const double value = Read(sEqualizerAmplifierKey, sDefaultAmplifierValue).toDouble(&ok);
    return ok ? value : sDefaultAmplifierValue;
}

void Settings::SetAmplifier(double value)
{
    Write(sEqualizerAmplifierKey, value);
}

std::vector<double> Settings::GetBandsFrequenciesHz()
{
    std::vector<double> frequencies;
    for (unsigned band = 0; band < VlcWrapper::GetEqualizerBandCount(); ++band)
        frequencies.push_back(VlcWrapper::GetEqualizerBandFrequency(band));
    return frequencies;
}

std::vector<double> Settings::GetBands()
{
    // A missing key reads as a boolean, which is no list.
    const QVariantList stored = Read(sEqualizerBandsKey, false).toList();
    std::vector<double> bands(GetBandsFrequenciesHz().size(), 0.0);
    if (static_cast<size_t>(stored.size()) != bands.size())
        return bands;
    for (size_t band = 0; band < bands.size(); ++band)
        bands[band] = stored[static_cast<int>(band)].toDouble();
    return bands;
}

void Settings::SetEqualizerBands(std::vector<double> bands)
{
    if (bands.size() != VlcWrapper::GetEqualizerBandCount())
        return;
    QVariantList list;
    for (double band : bands)
        list.append(band);
    Write(sEqualizerBandsKey, list);
}

double Settings::GetMinBandValue()
{
    return VlcWrapper::GetMinBandValue();
}

double Settings::GetMaxBandValue()
{
    return VlcWrapper::GetMaxBandValue();
}

double Settings::GetMinAmplifierValue()
{
    return VlcWrapper::GetMinAmplifierValue();
}

double Settings::GetMaxAmplifierValue()
{
    return VlcWrapper::GetMaxAmplifierValue();
}

std::vector<Core::Vendor::AudioPreset> Settings::GetAudioPresets()
{
    return VlcWrapper::GetPresets();
}

std::vector<unsigned int> Settings::GetAvailableUpdateIntervalsMinutes()
{
    return {15, 30, 45, 60};
}

unsigned int Settings::GetUpdateIntervalMinutes()
{
    return ReadNumber(sUpdateIntervalKey, sUpdateIntervalMinutesDefaultValue, IsUpdateInterval);
}

void Settings::SetUpdateIntervalMinutes(unsigned int minutes)
{
    if (IsUpdateInterval(minutes))
        Write(sUpdateIntervalKey, minutes);
}

bool Settings::GetUseCrossfade()
{
    return ReadBool(sUseCrossfadeKey, sUseCrossfadeDefaultValue);
}

void Settings::SetUseCrossfade(bool use)
{
    Write(sUseCrossfadeKey, use);
}

int Settings::GetMinCrossfadeIntervalSeconds()
{
    return 3;
}

int Settings::GetMaxCrossfadeIntervalSeconds()
{
    return 20;
}

int Settings::GetCrossfadeIntervalSeconds()
{
    return ReadNumber(sCrossfadeValueKey, sCrossfadeIntervalDefaultValue, IsCrossfadeInterval);
}

void Settings::SetCrossfadeIntervalSeconds(int seconds)
{
    if (IsCrossfadeInterval(seconds))
        Write(sCrossfadeValueKey, seconds);
}

bool Settings::AutoPlayOnAppStart()
{
    return ReadBool(sAutoPlayOnAppStartKey, sAutoPlayOnAppStartDefaultValue);
}

void Settings::SetAutoPlayOnAppStart(bool enabled)
{
    Write(sAutoPlayOnAppStartKey, enabled);
}

bool Settings::AutoShowVideoPhoto()
{
    return ReadBool(sAutoShowVideoPhotoKey, sAutoShowVideoPhotoDefaultValue);
}

void Settings::SetAutoShowVideoPhoto(bool enabled)
{
    Write(sAutoShowVideoPhotoKey, enabled);
}

bool Settings::AutoRunEnabled()
{
    return ReadBool(sAutoRunKey, sAutoRunDefaultValue);
}

void Settings::SetAutoRunEnabled(bool enabled)
{
    if (!QCoreApplication::instance())
        return;
    Write(sAutoRunKey, enabled);
    Core::Utilities::AutorunHelper::SetAutorunEnabled(enabled, sAutoRunRegistryParam);
}

std::string Settings::AutoRunArgumentName()
{
    return sAutoRunRegistryParam;
}

bool Settings::MinimizeOnAutoRun()
{
    return ReadBool(sMinimizeKey, sMinimizeDefaultValue);
}

void Settings::SetMinimizeOnAutoRun(bool enabled)
{
    Write(sMinimizeKey, enabled);
}

bool Settings::MinimizeToTrayOnAppStart()
{
    return ReadBool(sMinimizeToTrayKey, sMinimizeToTrayDefaultValue);
}

void Settings::SetMinimizeToTrayOnAppStart(bool enabled)
{
    Write(sMinimizeToTrayKey, enabled);
}

std::vector<unsigned int> Settings::AvailableDelayValuesSeconds()
{
    return {15, 30, 45, 60};
}

unsigned int Settings::GetDelayValueSeconds()
{
    return ReadNumber(sDelayKey, sDelayDefaultValue, IsDelay);
}

void Settings::SetDelayValueSeconds(unsigned int seconds)
{
    if (IsDelay(seconds))
        Write(sDelayKey, seconds);
}

unsigned int Settings::GetMinPhotosDurationSeconds()
{
    return 1;
}

unsigned int Settings::GetMaxPhotosDurationSeconds()
{
    return 20;
}

unsigned int Settings::GetPhotosDurationSeconds()
{
    return ReadNumber(sPhotosDurationKey, sPhotosDurationDefaultValue, IsPhotosDuration);
}

void Settings::SetPhotosDurationSeconds(unsigned int seconds)
{
    if (IsPhotosDuration(seconds))
        Write(sPhotosDurationKey, seconds);
}

bool Settings::DarkTheme()
{
    return ReadBool(sDarkThemeKey, sDarkThemeDefaultValue);
}

void Settings::SetDarkTheme(bool dark)
{
    Write(sDarkThemeKey, dark);
}

bool Settings::DislikesPopupShown()
{
    return ReadBool(sDislikesPopupShownKey, sDislikesPopupShownDefaultValue);
}

void Settings::SetDislikesPopupShown(bool shown)
{
    Write(sDislikesPopupShownKey, shown);
}

std::vector<AudioOutput> Settings::GetAudioOutputs()
{
    std::vector<AudioOutput> devices = GetInstance()->Player().GetAudioDevices();
    const std::string stored = ReadText(sAudioOutputKey);
    if (!stored.empty())
        for (auto& device : devices)
            device.current = device.device == stored;
    return devices;
}

void Settings::SetCurrentAudioOutput(const AudioOutput& output)
{
    for (const auto& device : GetAudioOutputs())
        if (device.device == output.device) {
            Write(sAudioOutputKey, QString::fromStdString(output.device));
            return;
        }
}

// Also a device that is missing now: the player plays on the default output meanwhile and takes
// the device once it is there again (speakers plugged in again, or after the start).
void Settings::SetAudioOutputToPlayer(VlcWrapper* player)
{
    const std::string stored = ReadText(sAudioOutputKey);
    if (player && !stored.empty())
        player->SetAudioOutput(stored.c_str());
}

void Settings::PlayTestSound(const AudioOutput& output)
{
    const auto devices = GetAudioOutputs();
    const auto device = std::find_if(devices.begin(), devices.end(), [&](const AudioOutput& entry) {
        return entry.device == output.device;
    });
    if (device == devices.end())
        return;
    const QString path = QCoreApplication::applicationDirPath() + "/lirano_audiologo.mp3";
    if (!QFileInfo::exists(path))
        QFile::copy(QStringLiteral(":/sounds/lirano_audiologo.mp3"), path);
    // A copy that failed leaves no file, and libVLC gets only files that are there.
    if (!QFileInfo(path).isFile())
        return;
    VlcWrapper& player = Player();
    player.SetAudioOutput(device->device.c_str());
    player.SetMedia(QUrl::fromLocalFile(path));
    player.Play();
    player.SetVolume(100);
}

std::vector<Core::VideoOutput> Settings::GetVideoOutputs()
{
    std::vector<Core::VideoOutput> outputs;
    for (QScreen* screen : QGuiApplication::screens())
        outputs.push_back({screen->size(), false, screen->name().toStdString(), screen});
    const std::string stored = ReadText(sVideoOutputKey);
    if (!stored.empty())
        for (auto& output : outputs)
            output.current = output.name == stored;
    return outputs;
}

void Settings::SetVideoOutput(const Core::VideoOutput& output)
{
    if (IsVideoOutputPresent(output))
        SetVideoOutputName(output.name);
}

bool Settings::IsVideoOutputPresent(const Core::VideoOutput& output)
{
    const auto screens = QGuiApplication::screens();
    return std::any_of(screens.begin(), screens.end(), [&output](const QScreen* screen) {
        return screen->size() == output.size && screen->name().toStdString() == output.name;
    });
}

void Settings::SetVideoOutputName(const std::string& name)
{
    Write(sVideoOutputKey, QString::fromStdString(name));
}

Core::VideoOutput Settings::GetVideoOutput()
{
    const std::string stored = ReadText(sVideoOutputKey);
    const auto outputs = GetVideoOutputs();
    if (outputs.empty())
        return {};
    if (!stored.empty())
        for (const auto& output : outputs)
            if (output.name == stored)
                return output;
    return outputs.front();
}

void Settings::SwitchToDefault()
{
    SetShuffle(ContentType::Music, sShuffleMusicDefaultValue);
    SetShuffle(ContentType::Video, sShuffleVideoDefaultValue);
    SetShuffle(ContentType::Photo, sShufflePhotoDefaultValue);
    SetUseEqualizer(sUseEqualizerDefaultValue);
    SetUseCrossfade(sUseCrossfadeDefaultValue);
    SetUpdateIntervalMinutes(sUpdateIntervalMinutesDefaultValue);
    SetAutoRunEnabled(sAutoRunDefaultValue);
    SetMinimizeOnAutoRun(sMinimizeDefaultValue);
    SetDelayValueSeconds(sDelayDefaultValue);
    SetPhotosDurationSeconds(sPhotosDurationDefaultValue);
    SetDislikesPopupShown(sDislikesPopupShownDefaultValue);
    SetAutoPlayOnAppStart(sAutoPlayOnAppStartDefaultValue);
    SetAutoShowVideoPhoto(sAutoShowVideoPhotoDefaultValue);
}

} // namespace Core
