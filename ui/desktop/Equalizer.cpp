/*
 * Carries equalizer values between the settings, the presets and a QML item. Stored values and a
 * clicked preset both go through ShowValues(), which fills the panel and then looks for a preset
 * name. A preset click changes only what is shown; SaveClicked() alone writes, through
 * SettingsWriter. Init() has to run before presets can be listed or matched, because it loads
 * them.
 */
#include "ui/desktop/Equalizer.h"

#include "core/settings/Settings.h"
#include "core/utilities/StringUtils.h"
#include "ui/desktop/SettingsWriter.h"

#include <string>

namespace UI::Desktop {

using Core::Settings;

Equalizer::Equalizer(QObject* equalizerItem)
    : equalizerItem(equalizerItem),
      minAmplifier(Settings::GetMinAmplifierValue()),
      maxAmplifier(Settings::GetMaxAmplifierValue()),
      bandFrequencies(Settings::GetBandsFrequenciesHz())
{
    connect(equalizerItem, SIGNAL(showPresetsClicked()), this, SLOT(ShowPresets()));
    connect(equalizerItem, SIGNAL(presetClicked(int)), this, SLOT(PresetClicked(int)));
    connect(equalizerItem, SIGNAL(saveClicked(double,QVariant)), this, SLOT(SaveClicked(double,QVariant)));
}

void Equalizer::Init()
{
    equalizerItem->setProperty("visible", true);
    presets = Settings::GetAudioPresets();
    // A save made a moment ago may still be on its way to the file.
    SettingsWriter::AfterWrites(this, [this] { ShowValues(Settings::GetBands(), Settings::GetAmplifierValue()); });
}

void Equalizer::ShowValues(const std::vector<double>& bands, double amplifier)
{
    QMetaObject::invokeMethod(equalizerItem, "initAmplifier", Q_ARG(QVariant, "Общий"), Q_ARG(QVariant, amplifier),
                              Q_ARG(QVariant, minAmplifier), Q_ARG(QVariant, maxAmplifier));
    for (size_t band = 0; band < bands.size(); ++band) {
        // A band without a known frequency is labelled as 0 instead of reading past the end: with
        // ten frequencies, band index 10 gets 0.0.
        const double frequency = band < bandFrequencies.size() ? bandFrequencies[band] : 0.0;
        QMetaObject::invokeMethod(
            equalizerItem, "setBands", Q_ARG(QVariant, int(band)),
            Q_ARG(QVariant, QString::fromStdString(Core::Utilities::StringUtils::StringFrequency(float(frequency)))),
            Q_ARG(QVariant, bands[band]), Q_ARG(QVariant, minAmplifier), Q_ARG(QVariant, maxAmplifier));
    }
    NamePreset(bands, amplifier);
}

// The last preset in libVLC's list that matches names the button; with none it keeps its text.
void Equalizer::NamePreset(const std::vector<double>& bands, double amplifier)
{
    for (const auto& preset : presets) {
        if (preset.Equal(amplifier, bands))
            SetChildProperty("showPresets", "text", QString::fromStdString(preset.name));
    }
}

void Equalizer::ShowPresets()
{
    // The names keep the order of `presets`, so the row that PresetClicked() receives is also the
    // preset's index.
    std::vector<std::string> names;
    for (const auto& preset : presets)
        names.push_back(preset.name);
    presetsModel.LoadStrings(names);
    SetChildProperty("presetsListView", "model", QVariant::fromValue<QObject*>(&presetsModel));
    SetChildProperty("presetsRectangle", "visible", true);
}

void Equalizer::PresetClicked(int index)
{
    // With five presets, rows 0 to 4 pass, while -1 and 5 are ignored.
    if (index < 0 || index >= int(presets.size()))
        return;
    const auto& preset = presets[size_t(index)];
    ShowValues(preset.bands, preset.amplifier);
}

void Equalizer::SaveClicked(double amplifierValue, const QVariant& values)
{
    std::vector<double> bands;
    for (const QVariant& value : values.toList())
        bands.push_back(value.toDouble());
    // The values are captured by copy, since the write may run after this slot has returned.
    SettingsWriter::Write([amplifierValue, bands] {
        Settings::SetAmplifier(amplifierValue);
        // An empty list, which toList() also gives for a value that is no list, leaves the stored
        // bands alone; the amplifier is still saved.
        if (!bands.empty())
            Settings::SetEqualizerBands(bands);
    });
}

void Equalizer::SetChildProperty(const char* name, const char* property, const QVariant& value)
{
    if (QObject* child = equalizerItem->findChild<QObject*>(name))
        child->setProperty(property, value);
}

} // namespace UI::Desktop
