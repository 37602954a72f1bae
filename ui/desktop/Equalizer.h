#pragma once

#include "core/vendor/AudioPreset.h"
#include "ui/list_models/StringsModel.h"

#include <QObject>
#include <QVariant>

#include <vector>

namespace UI::Desktop {

// Drives the QML equalizer panel of the settings page: shows the stored values, offers libVLC's
// presets by name, names the preset the shown values match and saves the values. Saved values
// reach playback at the start of the next track.
class Equalizer : public QObject {
    Q_OBJECT

public:
    explicit Equalizer(QObject* equalizerItem);

    // Opens the panel with the stored values.
    void Init();

public slots:
    void ShowPresets();
    void PresetClicked(int index);
    void SaveClicked(double amplifierValue, const QVariant& values);

private:
    void ShowValues(const std::vector<double>& bands, double amplifier);
    void NamePreset(const std::vector<double>& bands, double amplifier);
    // Nothing when the panel has no such object.
    void SetChildProperty(const char* name, const char* property, const QVariant& value);

    QObject* equalizerItem;
    std::vector<Core::Vendor::AudioPreset> presets;
    double minAmplifier;
    double maxAmplifier;
    std::vector<double> bandFrequencies;
    UI::ListModels::StringsModel presetsModel;
};

} // namespace UI::Desktop
