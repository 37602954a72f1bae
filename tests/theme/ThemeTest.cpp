/*
 * Checks the theme object UiKit against tables of expected colours, fonts, numbers and images,
 * read by property name through Qt's meta-object system. The tables also yield the properties that
 * must announce changes, which are compared with the declared signals. The tests share one theme
 * object and one settings file, so their order matters, and those that change the theme or the
 * device type go back to dark and smartphone at their end. A start with a stored light theme needs
 * a process of its own, which main recognises by its probe name.
 */
#include "core/settings/Settings.h"
#include "support/SelfProbe.h"
#include "ui/ui_kit/SideBar.h"
#include "ui/ui_kit/UiKit.h"

#include <QApplication>
#include <QFile>
#include <QFontInfo>
#include <QImage>
#include <QMetaProperty>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QSettings>
#include <QtTest>

#include <map>
#include <set>
#include <vector>

using UI::UiKit;
using namespace TestSupport;

namespace {

// The names that kColours refers to. A QColor made from a single number is opaque; InkVeil alone
// gives an alpha, 127 of 255, which is about half. A name used in kColours but absent here makes
// `at` throw in coloursOfBothThemes.
const std::map<QString, QColor> kPalette = {
    {"Ink", QColor(0x1C1917)}, {"Charcoal", QColor(0x292524)}, {"Graphite", QColor(0x44403C)},
    {"Stone", QColor(0x78716C)}, {"Ash", QColor(0xA8A29E)}, {"Mist", QColor(0xE7E5E4)},
    {"Cloud", QColor(0xF1F0F0)}, {"Paper", QColor(0xFAFAF9)}, {"White", QColor(0xFFFFFF)},
    {"Coral", QColor(0xF87171)}, {"Crimson", QColor(0xDC2626)}, {"Mint", QColor(0x6EE7B7)},
    {"Emerald", QColor(0x059669)}, {"Orange", QColor(0xFF6800)}, {"Ember", QColor(0xE34400)},
    {"Amber", QColor(0xE35D00)}, {"Rust", QColor(0xC23A00)},
    {"Lavender", QColor(0x7A79A6)}, {"Indigo", QColor(0x414080)}, {"Umber", QColor(0x4C1F00)},
    {"Peach", QColor(0xFFF1E8)}, {"InkVeil", QColor(0x1C, 0x19, 0x17, 127)},
};

// A pair of palette names and the properties that take them, `dark` under the dark theme and
// `light` under the light one. ThemedProperties compares the two names, not the colour values: a
// row with different names holds properties that must announce a change of theme.
struct ColourRow {
    QString dark;
    QString light;
    std::vector<const char*> properties;
};

// 124 properties, each in one row. Eleven rows name the same colour twice and hold 28 of them; the
// other 96 change with the theme. Moving a property from one kind of row to the other therefore
// also changes which properties have to announce changes.
const std::vector<ColourRow> kColours = {
    {"White", "Ink", {
        "headerTextColor", "subtitleTextColor", "logoTextColor", "navBarTitleTextColor",
        "textInputTextColor", "passwordInputTextColor", "confirmationCodeInputTextColor",
        "confirmationCodeInputPlaceholderColor", "serversComboBoxTextColor", "throbberColor",
        "bottomPopupTextColor", "businessTypeViewTextColor", "musicStyleViewTextColor",
        "musicStyleViewSelectedBackgroundColor", "musicStyleViewSelectedBorderColor",
        "searchObjectViewTextColor", "objectViewNameTextColor", "noObjectsFoundNoObjectsTextColor",
        "tabBarTextColorSelected", "textHeadlinelSmallColor", "localTimeWarningViewBackgroundColor",
        "contentTabsViewActiveTextColor", "trackInfoViewTrackTitleTextColor", "textLabelSmallColor",
        "textLabelLargeColor", "adViewTitleTextColor", "playlistViewButtonActiveBackground",
        "outlineButtonFontColor", "outlineButtonBackgroudnPressedColor", "playableMusicTrackTitleTextColor",
        "backButtonWarningViewBackgroundColor", "sideBarFontColor", "musicPlaylistsTabsActiveTextColor",
        "equalizerItemNameTextColor", "iconColor"}},
    {"Ash", "Stone", {
        "textInputPlaceholderColor", "passwordInputPlaceholderColor", "signUpSuccessViewCityTextColor",
        "searchObjectViewPlaceholderTextColor", "objectViewAddressTextColor",
        "noObjectsFoundResultsTextColor", "textBodyMediumColor", "contentTabsViewTextColor",
        "playerControlViewTextColor", "trackInfoViewTrackSubtitleTextColor", "textBodySmallColor",
        "adViewSubtitleTextColor", "playableMusicTrackSubtitleTextColor",
        "musicPlaylistsTabsInActiveTextColor", "equalizerItemValueTextColor"}},
    {"Graphite", "Cloud", {
        "screenSecondaryBackgroundColor", "textInputBackgroundColor", "passwordInputBackgroundColor",
        "confirmationCodeInputBackgroundColor", "progressBarGrayColor",
        "businessTypeViewSelectedBackgroundColor", "searchObjectViewBackgroundColor",
        "objectViewSelectedBackgroundColor", "fullscreenPopupContentBackgroundColor",
        "playlistDetailsBackgroundColor", "playableMusicTrackPlayingBackgroundColor"}},
    {"Orange", "Orange", {
        "leftOrangeGradientColor", "progressBarLeftOrangeGradientColor",
        "localTimeWarningViewButtonLeftGradientColor", "contentTabsViewIndicatorLeftOrangeGradientColor",
        "progressSliderLeftOrangeGradientColor", "switchViewColorSelected"}},
    {"Ember", "Ember", {
        "rightOrangeGradientColor", "progressBarRightOrangeGradientColor",
        "localTimeWarningViewButtonRightGradientColor", "contentTabsViewIndicatorRightOrangeGradientColor",
        "progressSliderRightOrangeGradientColor"}},
    {"Amber", "Amber", {"primaryButtonLeftGradientColor"}},
    {"Rust", "Rust", {"primaryButtonRightGradientColor"}},
    {"Ash", "Ink", {
        "textInputFocusedBordedColor", "passwordInputFocusedBordedColor",
        "confirmationCodeInputFocusedBordedColor", "musicStyleViewBorderColor", "outlineButtonBorderColor"}},
    {"Coral", "Crimson", {
        "textInputErrorBorderColor", "passwordInputErrorBorderColor",
        "confirmationCodeInputErrorBorderColor", "errorTextTextColor", "textHeadlineSmallErrorColor"}},
    {"Ink", "White", {
        "musicStyleViewSelectedTextColor", "localTimeWarningViewTextColor", "switchViewIndicatorColor",
        "outlineButtonFontPressedColor", "backButtonWarningViewTextColor"}},
    {"Ash", "Ash", {
        "tabBarTextColor", "progressSliderGreyColor", "switchViewColor", "radioButtonInactiveColor",
        "iconPressedColor"}},
    {"Ink", "Paper", {
        "screenBackgroundColor", "businessTypeViewBackgroundColor", "musicStyleViewBackgroundColor",
        "contentTabsViewIndicatorInactiveColor"}},
    {"Charcoal", "Paper", {
        "bottomPopupBackgroundColor", "localTimeInfoViewContentBackgroundColor",
        "listInfoViewBackgroundColor", "equalizerContentBackgroundColor"}},
    {"InkVeil", "InkVeil", {
        "transparentBackgroundColor", "bottomPopupTransparencyColor", "fullscreenPopupBackgroundColor"}},
    {"White", "White", {
        "primaryButtonNormalTextColor", "playlistDetailsNameColot", "sideBarFontColorSelected"}},
    {"Lavender", "Indigo", {
        "tetriaryButtonTextColor", "bottomPopupButtonColor", "attentionTextLinkColor"}},
    {"Stone", "Mist", {
        "tabBarSeparatorColor", "separatorColor", "sideBarSeparatorColor"}},
    {"Charcoal", "White", {
        "tabBarBackgroundColor", "sideBarBackgroundColor"}},
    {"Mint", "Emerald", {
        "confirmationCodeInputSuccessBorderColor"}},
    {"Indigo", "Lavender", {
        "tetriaryButtonPressedTextColor"}},
    {"Ash", "White", {
        "serversComboBoxBackgroundColor"}},
    {"Umber", "Peach", {
        "attentionIconBackgroundColor"}},
    {"Mist", "Mist", {
        "playlistDetailsTrackCountsColor"}},
    {"Cloud", "Cloud", {
        "swithThemeLightThemeBackgroundColor"}},
    {"Ink", "Ink", {
        "swithThemeDarkThemeBackgroundColor"}},
    {"Emerald", "Emerald", {
        "scheduleWidgetColorDaysList"}},
};

// `family` is compared with the font Qt really found and `weight` with what the QFont asks for, so
// the two fields catch different mistakes: a font that is not available and a wrong request.
struct FontRow {
    QString family;
    QString style;
    int weight;
    std::vector<const char*> properties;
};

// Ten rows with 35 properties. "Roboto" and "Roboto Medium" count as two families, so a property
// that moves between them needs another row even when its weight stays at 20 or 40.
const std::vector<FontRow> kFonts = {
    {"Nunito Sans", "Regular", 40, {
        "headerTextFont", "confirmationCodeInputFont"}},
    {"Roboto", "Regular", 20, {
        "subtitleTextFont", "navBarTitleTextFont", "businessTypeViewTextFont", "musicStyleViewTextFont",
        "signUpSuccessViewCityTextFont", "tabBarTextFont", "textLabelSmallFont", "textBodyMediumFont"}},
    {"Montserrat", "Bold", 40, {
        "logoTextFont"}},
    {"Roboto Medium", "Regular", 110, {
        "primaryButtonTextFont", "outlineButtonFont"}},
    {"Roboto Medium", "Regular", 20, {
        "textInputFont", "passwordInputFont", "searchObjectViewTextFont", "contentTabsViewFont",
        "playerControlViewFont", "playableMusicTrackSubtitleTextFont"}},
    {"Roboto", "Regular", 40, {
        "tetriaryButtonTextFont", "errorTextFont", "serversComboBoxTextFont", "bottomPopupHeaderTextFont",
        "bottomPopupRowTextFont", "adViewTitleFont", "adViewSubtitleFont"}},
    {"Roboto Medium", "Regular", 40, {
        "objectViewTextFont", "noObjectsFoundResultsFont", "noObjectsFoundNoObjectsFont",
        "trackInfoViewTrackTitleFont", "trackInfoViewTrackSubtitleFont", "playableMusicTrackTitleTextFont"}},
    {"Nunito Sans", "Regular", 30, {
        "textHeadlinelSmallFont"}},
    {"Roboto", "Regular", 30, {
        "textBodySmallFont"}},
    {"Nunito Sans", "Regular", 80, {
        "textLabelLargeFont"}},
};

// Numbers read once, under whatever theme and device type are set at that moment. A size that
// varies by device, such as subtitleTextFontPointSize, belongs in kByDevice instead; a property
// stands in one of the two tables, not in both.
const std::map<QString, int> kConstants = {
    {"headerTextFontPointSize", 34}, {"logoTextFontPointSize", 24}, {"navBarTitleTextFontPointSize", 24},
    {"navBarHeight", 64}, {"textInputFontPointSize", 16}, {"passwordInputFontPointSize", 16},
    {"confirmationCodeInputFontPointSize", 28}, {"errorTextTextFontPointSize", 16},
    {"serversComboBoxTextFontPointSize", 16}, {"bottomPopupHeaderTextPointSize", 24},
    {"bottomPopupRowTextPointSize", 20}, {"musicStyleViewTextFontPointSize", 16},
    {"signUpSuccessViewCityTextFontPointSize", 16}, {"searchObjectViewTextFontPointSize", 16},
    {"objectViewTextFontPointSize", 20}, {"noObjectsFoundResultsFontPointSize", 20},
    {"noObjectsFoundNoObjectsFontPointSize", 30}, {"tabBarTextFontPointSize", 12}, {"tabBarHeight", 67},
    {"localTimeWarningViewTextPointSize", 18}, {"localTimeWarningViewButtonTextPointSize", 18},
    {"contentTabsViewFontPointSize", 16}, {"contentTabsViewHeight", 67},
    {"playerControlViewFontPointSize", 16}, {"trackInfoViewTrackTitleTextPointSize", 28},
    {"trackInfoViewTrackSubtitleTextPointSize", 20}, {"textBodySmallPointSize", 14},
    {"textLabelSmallPointSize", 12}, {"textLabelLargePointSize", 34}, {"adViewTitleFontPointSize", 22},
    {"adViewSubtitleFontPointSize", 16}, {"playableMusicTrackTitleTextFontPointSize", 18},
    {"playableMusicTrackSubtitleTextFontPointSize", 16}, {"backButtonWarningViewTextPointSize", 18},
    {"equalizerItemValueFontPointSize", 10}, {"equalizerItemNameFontPointSize", 10},
    {"thresholdInPercentForPullToRefresh", 25}, {"fullscreenPreviousButtonSize", 24},
    {"fullscreenNextButtonSize", 24}, {"fullscreenCloseButtonSize", 16}, {"likeStatusValueNone", -1},
    {"likeStatusValueDisliked", 0}, {"likeStatusValueLiked", 1},
};

// Values for device types 0 to 3.
const std::map<QString, std::vector<double>> kByDevice = {
    {"isSmatphone", {1, 0, 0, 0}},
    {"subtitleTextFontPointSize", {20, 20, 16, 20}},
    {"primaryButtonTextFontPointSize", {22, 22, 16, 16}},
    {"tetriaryButtonTextFontPointSize", {20, 20, 16, 20}},
    {"businessTypeViewTextFontPointSize", {16, 18, 18, 18}},
    {"objectViewImageHeight", {51, 100, 100, 100}},
    {"textBodyMediumPointSize", {16, 16, 14, 16}},
    {"textHeadlinelSmallPointSize", {22, 22, 18, 22}},
    {"fullScreenPopupContentWidthPercent", {0.8, 0.5, 0.5, 0.5}},
    {"outlineButtonFontPointSize", {22, 22, 16, 22}},
    {"sideBarScreenWidthPercent", {0.2, 0.2, 0.2, 0.25}},
    {"countRowInGridView", {6, 6, 5, 5}},
    {"countRowInGridViewWithDetails", {4, 4, 3, 3}},
};

// The two file names must differ in each entry, because ThemedProperties counts every entry as
// announcing changes without comparing them.
struct ThemedImage {
    const char* property;
    QString dark;
    QString light;
};

// 41 entries, several of which share files. The two "reverse" properties hold their pair the other
// way round: under the dark theme backButtonReverseColorIconSource gives back_button_light.svg.
const std::vector<ThemedImage> kThemedImages = {
    {"passwordInputOpenedEyeIconSource", "eye_opened_dark.svg", "eye_opened_light.svg"},
    {"passwordInputClosedEyeIconSource", "eye_closed_dark.svg", "eye_closed_light.svg"},
    {"errorTextIconSource", "error_icon_dark_theme.svg", "error_icon_light_theme.svg"},
    {"backButtonIconSource", "back_button_dark.svg", "back_button_light.svg"},
    {"backButtonReverseColorIconSource", "back_button_light.svg", "back_button_dark.svg"},
    {"checkIconSource", "check_icon_dark.svg", "check_icon_light.svg"},
    {"serversComboBoxArrowIconSource", "servers_combobox_arrow_dark.svg", "servers_combobox_arrow_light.svg"},
    {"bottomPopupCheckIconSource", "check_icon_dark.svg", "check_icon_light.svg"},
    {"BusinessTypeViewCheckIconSource", "check_icon_dark.svg", "check_icon_light.svg"},
    {"signUpSuccessViewCheckImageSource", "check_icon_dark.svg", "check_icon_light.svg"},
    {"searchObjectViewLensImageSource", "lens_icon_dark_theme.svg", "lens_icon_light_theme.svg"},
    {"searchObjectViewCrossImageSource", "cross_dark_theme.svg", "cross_light_theme.svg"},
    {"objectViewCheckImageSource", "check_icon_dark.svg", "check_icon_light.svg"},
    {"tabBarPlayerIconImageSource", "player_icon_dark_theme.svg", "player_icon_light_theme.svg"},
    {"tabBarPlayerIconImageSourceSelected", "player_icon_dark_theme_selected.svg", "player_icon_light_theme_selected.svg"},
    {"tabBarLicenseIconImageSource", "license_icon_dark_theme.svg", "license_icon_light_theme.svg"},
    {"tabBarLicenseIconImageSourceSelected", "license_icon_dark_theme_selected.svg", "license_icon_light_theme_selected.svg"},
    {"tabBarContentIconImageSource", "content_icon_dark_theme.svg", "content_icon_light_theme.svg"},
    {"tabBarContentIconImageSourceSelected", "content_icon_dark_theme_selected.svg", "content_icon_light_theme_selected.svg"},
    {"tabBarSettingsIconImageSource", "settings_icon_dark_theme.svg", "settings_icon_light_theme.svg"},
    {"tabBarSettingsIconImageSourceSelected", "settings_icon_dark_theme_selected.svg", "settings_icon_light_theme_selected.svg"},
    {"tabBarObjectsIconImageSource", "objects_icon_dark_theme.svg", "objects_icon_light_theme.svg"},
    {"tabBarObjectsIconImageSourceSelected", "objects_icon_dark_theme_selected.svg", "objects_icon_light_theme_selected.svg"},
    {"crossButtonImageSource", "cross_dark_theme.svg", "cross_light_theme.svg"},
    {"crossButtonImageReverseSource", "cross_light_theme.svg", "cross_dark_theme.svg"},
    {"playerBottomButtonsViewScheduleIconSource", "player_schedule_dark_theme.svg", "player_schedule_light_theme.svg"},
    {"playerBottomButtonsViewAdsListIconSource", "player_ads_list_dark_theme.svg", "player_ads_list_light_theme.svg"},
    {"playerBottomButtonsViewShuffleIconSource", "player_shuffle_dark_theme.svg", "player_shuffle_light_theme.svg"},
    {"playerBottomButtonsViewUpdateScheduleIconSource", "player_update_schedule_dark_theme.svg", "player_update_schedule_light_theme.svg"},
    {"attentionIconImageSource", "attention_icon_dark_theme.svg", "attention_icon_light_theme.svg"},
    {"trashIconSource", "trash_icon_dark_theme.svg", "trash_icon_light_theme.svg"},
    {"playlistViewBottonActiveIcon", "playlist_view_active_icon_dark_theme.svg", "playlist_view_active_icon_light_theme.svg"},
    {"sideBarPlayIconSource", "play_dark_theme.svg", "play_light_theme.svg"},
    {"sideBarMusicIconSource", "music_dark_theme.svg", "music_light_theme.svg"},
    {"sideBarVideoIconSource", "video_dark_theme.svg", "video_light_theme.svg"},
    {"sideBarPhotoIconSource", "photo_dark_theme.svg", "photo_light_theme.svg"},
    {"sideBarObjectIconSource", "objects_icon_dark_theme_selected.svg", "objects_icon_light_theme_selected.svg"},
    {"sideBarLicenseIconSource", "license_icon_dark_theme_selected.svg", "license_icon_light_theme_selected.svg"},
    {"sideBarSettingsIconSource", "settings_icon_dark_theme_selected.svg", "settings_icon_light_theme_selected.svg"},
    {"sideBarLogoutIconSource", "logout_dark_theme.svg", "logout_light_theme.svg"},
    {"equalizerIconImageSource", "equalizer_dark_theme.svg", "equalizer_light_theme.svg"},
};

// An image that is the same in both themes; imagesOfBothThemes reads it under each. `path` is
// either a bare file name or, when it contains a colon, the complete value.
struct FixedImage {
    const char* property;
    QString path;
    bool constant;
};

// 33 entries. Some name a file that kThemedImages names as well, such as
// objects_icon_dark_theme_selected.svg, so the number of files is smaller than the number of
// properties.
const std::vector<FixedImage> kFixedImages = {
    {"logoImageSource", "logo.svg", true},
    {"objectPlaceholderImageSource", "object_placeholder.svg", true},
    {"playerControlViewDislikeIconSource", "player_control_dislike.svg", true},
    {"playerControlViewDislikeFilledIconSource", "player_control_dislike_filled.svg", true},
    {"playerControlViewPreviousIconSource", "player_control_previous.svg", false},
    {"playerControlViewPlayIconSource", "player_control_play.svg", true},
    {"playerControlViewStopIconSource", "player_control_stop.svg", true},
    {"playerControlViewNextIconSource", "player_control_next.svg", false},
    {"playerControlViewLikeIconSource", "player_control_like.svg", true},
    {"playerControlViewLikeFilledIconSource", "player_control_like_filled.svg", true},
    {"trackInfoViewpPedefinedPlaylistImageSource", "predefined_playlist_image.png", true},
    {"iconArrowImageSource", "arrow_icon.svg", true},
    {"donwloadIconImageSource", "download_icon.svg", true},
    {"logoutIconImageSource", "logout_icon.svg", true},
    {"adViewAudioAdIconSource", "qrc:ui_kit/icons/ad_audio.svg", true},
    {"adViewVideoAdIconSource", "qrc:ui_kit/icons/ad_video.svg", true},
    {"playlistPlaceholderImageSource", "playlist_placeholder_512.png", true},
    {"playlistViewBottonNonActiveIcon", "plus_icon.svg", true},
    {"playableMusicTrackDownloadedIconSource", "downloaded_music_track.svg", true},
    {"sideBarPlaySelectedIconSource", "play_selected.svg", true},
    {"sideBarMusicSelectedIconSource", "music_selected.svg", true},
    {"sideBarVideoSelectedIconSource", "video_selected.svg", true},
    {"sideBarPhotoSelectedIconSource", "photo_selected.svg", true},
    {"sideBarObjectSelectedIconSource", "objects_icon_dark_theme_selected.svg", true},
    {"sideBarLicenseSelectedIconSource", "license_icon_dark_theme_selected.svg", true},
    {"sideBarSettingsSelectedIconSource", "settings_icon_dark_theme_selected.svg", true},
    {"sideBarLogoutSelectedIconSource", "logout_selected.svg", true},
    {"swithThemeLightThemeIconSource", "switch_theme_light.svg", true},
    {"swithThemeDarkThemeIconSource", "switch_theme_dark.svg", true},
    {"fullscreenPreviousButtonIconSource", ":/ui_kit/icons/player_control_previous_dark_theme.svg", true},
    {"fullscreenNextButtonIconSource", ":/ui_kit/icons/player_control_next_dark_theme.svg", true},
    {"fullscreenCloseButtonIconSource", ":/ui_kit/icons/cross_dark_theme.svg", true},
    {"shareLinkIconImageSource", "share_link.svg", true},
};

// Images that no document shows and that the tree does not hold.
const std::set<QString> kAbsentImages = {":/ui_kit/icons/player_control_previous_dark_theme.svg",
                                         ":/ui_kit/icons/player_control_next_dark_theme.svg"};

// The five values besides the themed ones and isDarkTheme that announce changes.
const std::set<QString> kAnnouncedFixedValues = {"primaryButtonNormalTextColor", "tabBarTextColor",
                                                 "iconPressedColor", "playerControlViewPreviousIconSource",
                                                 "playerControlViewNextIconSource"};

// A bare file name stands for a file of "qrc:/ui_kit/icons/".
QString ImageValue(const QString& path)
{
    // A colon marks a value that is complete already. It is compared as written, so
    // "qrc:ui_kit/icons/ad_audio.svg" has to come back without a slash after "qrc:".
    return path.contains(':') ? path : "qrc:/ui_kit/icons/" + path;
}

// The resource file a value names.
QString ResourceFile(const QString& value)
{
    // Brings the three spellings to the one form that QImage opens. "qrc:/ui_kit/icons/logo.svg",
    // "qrc:ui_kit/icons/ad_audio.svg" and ":/ui_kit/icons/cross_dark_theme.svg" all lose their
    // prefix and a leading slash, and then get ":/" in front.
    QString path = value;
    if (path.startsWith("qrc:"))
        path = path.mid(4);
    if (path.startsWith(':'))
        path = path.mid(1);
    return ":/" + (path.startsWith('/') ? path.mid(1) : path);
}

// Goes by name as QML does, so the tables can list properties as text. An unknown name gives an
// invalid QVariant instead of an error, and the type or value check of the calling test then
// fails.
QVariant Read(const char* property)
{
    return UiKit::GetInstance()->property(property);
}

// Derives the names from the tables, so a new themed colour or image needs no second list: 96
// colours from rows with two different names and 41 images, 137 in all.
std::set<QString> ThemedProperties()
{
    std::set<QString> themed;
    for (const ColourRow& row : kColours) {
        if (row.dark != row.light)
            themed.insert(row.properties.begin(), row.properties.end());
    }
    for (const ThemedImage& image : kThemedImages)
        themed.insert(image.property);
    return themed;
}

// Only the first letter is lowered: "iconColor" gives "iconColorChanged", and
// "BusinessTypeViewCheckIconSource" gives "businessTypeViewCheckIconSourceChanged".
QString ChangeSignal(const QString& property)
{
    return property.left(1).toLower() + property.mid(1) + "Changed";
}

// Looks into the settings file instead of asking the theme object, so it tells what was stored and
// not what the object holds. The result says whether the key exists; without the key `value` is
// invalid, and its toBool would be false just as for a stored light theme.
bool StoredTheme(QVariant& value)
{
    QSettings file(QString::fromStdString(Core::Settings::SettingsFileName()), QSettings::IniFormat);
    value = file.value("dark_theme");
    return file.contains("dark_theme");
}

// Lets a test prove that a later call wrote the key. The removal reaches the file at the latest
// when `file` is destroyed at the end of the function.
void RemoveStoredTheme()
{
    QSettings file(QString::fromStdString(Core::Settings::SettingsFileName()), QSettings::IniFormat);
    file.remove("dark_theme");
}

// Records the order in which the theme object's signals arrive.
class SignalRecorder : public QObject {
    Q_OBJECT

public:
    // Connects every signal that the source's own class declares to the one slot Record. The slot
    // takes no arguments, so it fits a signal with any parameters.
    explicit SignalRecorder(QObject* source)
    {
        const QMetaObject& meta = *source->metaObject();
        const int slot = metaObject()->indexOfSlot("Record()");
        // Starting at methodOffset leaves out inherited signals such as QObject's destroyed and
        // objectNameChanged, which would upset the comparison with the declared list.
        for (int index = meta.methodOffset(); index < meta.methodCount(); ++index) {
            if (meta.method(index).methodType() == QMetaMethod::Signal)
                QObject::connect(source, meta.method(index), this, metaObject()->method(slot));
        }
    }

    // One entry for each signal received, in order of arrival; a signal sent twice appears twice.
    QStringList names;

public slots:
    void Record()
    {
        // sender() and senderSignalIndex() are valid only while a slot runs for a signal, so the
        // name has to be taken here. Calling Record directly would leave sender() null.
        names << QString::fromLatin1(sender()->metaObject()->method(senderSignalIndex()).name());
    }
};

} // namespace

// Qt Test runs the private slots in the order of their declaration, and a slot ending in _data
// supplies the rows for the slot of the same name without that ending. Moving a test that calls
// GetInstance ahead of firstStartWritesTheTheme would store a theme too early and break it.
class ThemeTest : public QObject {
    Q_OBJECT

private slots:
    void firstStartWritesTheTheme();
    void storedThemeIsRead();
    void propertiesAndSignals();
    void signalsAreOnlyTheChangeSignals();
    void coloursOfBothThemes_data();
    void coloursOfBothThemes();
    void fonts();
    void constants();
    void deviceTable_data();
    void deviceTable();
    void imagesOfBothThemes_data();
    void imagesOfBothThemes();
    void imagesAreFilesOfTheTree();
    void settingTheThemeAnnouncesEverything_data();
    void settingTheThemeAnnouncesEverything();
    void sideBarItemsInQml();
};

// Runs before anything else makes the theme object: the test directory has no settings file.
void ThemeTest::firstStartWritesTheTheme()
{
    QVariant stored;
    // Makes sure of the starting point: with a theme stored before, the checks below would not
    // show that the first start wrote it.
    QVERIFY(!StoredTheme(stored));
    UiKit* kit = UiKit::GetInstance();
    QVERIFY(kit->IsDarkTheme());
    // Nothing here has set a theme, so the key can only come from the making of the theme object.
    QVERIFY(StoredTheme(stored));
    QCOMPARE(stored.toBool(), true);
    // No main window has set the desktop type yet.
    QVERIFY(kit->IsSmartphone());
    QCOMPARE(Read("isSmatphone").toBool(), true);
    QCOMPARE(Read("sideBarScreenWidthPercent").toFloat(), 0.2f);
}

void ThemeTest::storedThemeIsRead()
{
    // The theme object of this process exists already and would not show what a start reads. The
    // light theme is therefore stored for a second process, which runs LightThemeAtStart.
    Core::Settings::SetDarkTheme(false);
    const ProbeRun run = RunProbe("lightThemeAtStart");
    // Stored again before the result is checked, because a failing QVERIFY2 returns at once and
    // the later tests would find the light theme in the file.
    Core::Settings::SetDarkTheme(true);
    QVERIFY2(run.exitCode == 0, run.output + run.errors);
}

void ThemeTest::propertiesAndSignals()
{
    const QMetaObject& meta = UiKit::staticMetaObject;
    // The tables add up to this number: 124 colours, 35 fonts, 43 constants, 13 values by device,
    // 74 images and isDarkTheme. propertyOffset leaves out inherited properties such as
    // objectName. A new property needs an entry in a table as well as a new total here.
    QCOMPARE(meta.propertyCount() - meta.propertyOffset(), 290);
    const std::set<QString> themed = ThemedProperties();
    int announced = 0;
    for (int index = meta.propertyOffset(); index < meta.propertyCount(); ++index) {
        const QMetaProperty property = meta.property(index);
        const QString name = property.name();
        // Three sources decide whether a property must have a signal: isDarkTheme itself, the
        // tables' themed values, and the five that announce although their value is fixed.
        const bool announces = name == "isDarkTheme" || themed.count(name) || kAnnouncedFixedValues.count(name);
        QVERIFY2(property.isReadable() && !property.isWritable(), qPrintable(name));
        // A property is either constant or has a change signal, never both or neither. The values
        // in kByDevice count as constant too, so a QML binding is not told when the device type
        // changes; the type has to be set before documents read them.
        QVERIFY2(property.isConstant() == !announces, qPrintable(name));
        QCOMPARE(property.hasNotifySignal(), announces);
        if (announces) {
            QCOMPARE(QString(property.notifySignal().name()), ChangeSignal(name));
            ++announced;
        }
    }
    // isDarkTheme, 137 themed values and the 5 in kAnnouncedFixedValues: 1 + 137 + 5 = 143.
    QCOMPARE(announced, 143);
    // The one property that starts with a capital letter, spelled out here so that the rule in
    // ChangeSignal is not checked only against itself.
    QCOMPARE(QString(meta.property(meta.indexOfProperty("BusinessTypeViewCheckIconSource")).notifySignal().name()),
             QString("businessTypeViewCheckIconSourceChanged"));
}

// The signals are the change signals of the properties, in the order of the properties.
void ThemeTest::signalsAreOnlyTheChangeSignals()
{
    // Collects the names twice, once from the declared methods and once by way of the properties.
    // Equal lists mean that no signal lacks a property, that no two properties share a signal, and
    // that both follow one order.
    const QMetaObject& meta = UiKit::staticMetaObject;
    QStringList declared;
    for (int index = meta.methodOffset(); index < meta.methodCount(); ++index) {
        if (meta.method(index).methodType() == QMetaMethod::Signal)
            declared << meta.method(index).name();
    }
    QStringList notified;
    for (int index = meta.propertyOffset(); index < meta.propertyCount(); ++index) {
        if (meta.property(index).hasNotifySignal())
            notified << meta.property(index).notifySignal().name();
    }
    QCOMPARE(declared.size(), 143);
    // settingTheThemeAnnouncesEverything expects signals to arrive in declared order, so this also
    // fixes that isDarkThemeChanged is sent before those of the values that depend on it.
    QCOMPARE(declared.first(), QString("isDarkThemeChanged"));
    QCOMPARE(declared, notified);
}

void ThemeTest::coloursOfBothThemes_data()
{
    QTest::addColumn<bool>("dark");
    QTest::newRow("dark") << true;
    QTest::newRow("light") << false;
}

void ThemeTest::coloursOfBothThemes()
{
    QFETCH(bool, dark);
    UiKit::GetInstance()->SetDarkTheme(dark);
    int colours = 0;
    for (const ColourRow& row : kColours) {
        // For textInputPlaceholderColor, for example, the row is Ash and Stone: 0xA8A29E is
        // expected under the dark theme and 0x78716C under the light one.
        const QColor expected = kPalette.at(dark ? row.dark : row.light);
        for (const char* property : row.properties) {
            const QVariant value = Read(property);
            // The type is checked first because a QVariant converts freely: a colour held as text
            // would also yield a QColor.
            QVERIFY2(value.userType() == QMetaType::QColor, property);
            QVERIFY2(value.value<QColor>() == expected && value.value<QColor>().alpha() == expected.alpha(),
                     property);
            ++colours;
        }
    }
    // Guards the table itself: an entry lost from kColours would otherwise go unnoticed, as the
    // loop would just check less.
    QCOMPARE(colours, 124);
    // The same value through the C++ getter, against Ink and Paper written out, so one colour is
    // checked without the palette table.
    QCOMPARE(UiKit::GetInstance()->ScreenBackgroundColor(), QColor(dark ? "#1C1917" : "#FAFAF9"));
    // The theme object outlives the test, so it goes back to dark, the theme of the first start.
    UiKit::GetInstance()->SetDarkTheme(true);
}

void ThemeTest::fonts()
{
    int fonts = 0;
    for (const FontRow& row : kFonts) {
        for (const char* property : row.properties) {
            const QVariant value = Read(property);
            QVERIFY2(value.userType() == QMetaType::QFont, property);
            const QFont font = value.value<QFont>();
            // QFontInfo tells which font Qt really uses. The QFont itself would repeat the
            // requested family even if Qt had put another in its place.
            QVERIFY2(QFontInfo(font).family() == row.family, property);
            QCOMPARE(font.weight(), row.weight);
            // The fonts all carry point size 1; the real sizes are separate properties, checked in
            // constants and deviceTable.
            QCOMPARE(font.pointSize(), 1);
            ++fonts;
        }
    }
    QCOMPARE(fonts, 35);
    // Roboto Medium in style "Regular" is the face of Roboto-Medium.ttf.
    QCOMPARE(QFontInfo(UiKit::GetInstance()->PrimaryButtonTextFont()).styleName(), QString("Medium"));
    // The style is also asked of the font in use, so a Montserrat without its bold face would be
    // noticed.
    QCOMPARE(QFontInfo(UiKit::GetInstance()->LogoTextFont()).styleName(), QString("Bold"));
}

void ThemeTest::constants()
{
    QCOMPARE(int(kConstants.size()), 43);
    for (const auto& [name, expected] : kConstants) {
        // The exact type matters here: a size returned as a floating-point number would pass the
        // comparison after toInt cut off its fraction.
        const QVariant value = Read(qPrintable(name));
        QVERIFY2(value.userType() == QMetaType::Int, qPrintable(name));
        QVERIFY2(value.toInt() == expected, qPrintable(name));
    }
}

void ThemeTest::deviceTable_data()
{
    QTest::addColumn<int>("type");
    for (int type = 0; type < 4; ++type)
        QTest::newRow(qPrintable(QString::number(type))) << type;
}

void ThemeTest::deviceTable()
{
    QFETCH(int, type);
    UiKit* kit = UiKit::GetInstance();
    // The row number is the enumerator's value, and it picks the column in kByDevice: type 2
    // expects 16 for subtitleTextFontPointSize, type 3 expects 20.
    kit->SetDeviceType(UiKit::DeviceType(type));
    for (const auto& [name, values] : kByDevice) {
        const QVariant value = Read(qPrintable(name));
        // One table of doubles serves values of type bool, int and float. The expected number is
        // narrowed to float first, since 0.8 as a double is not equal to 0.8 as a float.
        QVERIFY2(value.toFloat() == float(values[type]), qPrintable(name));
    }
    // toFloat above hides the type of a value, so the three that are not plain numbers of type int
    // are checked for it here.
    QCOMPARE(Read("fullScreenPopupContentWidthPercent").userType(), int(QMetaType::Float));
    QCOMPARE(Read("sideBarScreenWidthPercent").userType(), int(QMetaType::Float));
    QCOMPARE(Read("isSmatphone").userType(), int(QMetaType::Bool));
    QCOMPARE(kit->IsSmartphone(), type == 0);
    // Smartphone is what firstStartWritesTheTheme found before a type was set, so later tests see
    // the object as it began.
    kit->SetDeviceType(UiKit::Smartphone);
}

void ThemeTest::imagesOfBothThemes_data()
{
    // The rows are the same two, dark and light, so an addition there also reaches the images.
    coloursOfBothThemes_data();
}

void ThemeTest::imagesOfBothThemes()
{
    QFETCH(bool, dark);
    UiKit::GetInstance()->SetDarkTheme(dark);
    for (const ThemedImage& image : kThemedImages)
        QVERIFY2(Read(image.property).toString() == ImageValue(dark ? image.dark : image.light), image.property);
    // These run under both rows although they do not depend on `dark`: passing twice shows that a
    // change of theme leaves them alone.
    for (const FixedImage& image : kFixedImages)
        QVERIFY2(Read(image.property).toString() == ImageValue(image.path), image.property);
    // 41 themed and 33 fixed images.
    QCOMPARE(int(kThemedImages.size() + kFixedImages.size()), 74);
    UiKit::GetInstance()->SetDarkTheme(true);
}

void ThemeTest::imagesAreFilesOfTheTree()
{
    // A set, because many properties share a file: check_icon_dark.svg alone serves five of them
    // and must count once.
    std::set<QString> files;
    // A themed property names only one of its two files at a time, so both themes are needed to
    // gather the whole set.
    for (bool dark : {true, false}) {
        UiKit::GetInstance()->SetDarkTheme(dark);
        for (const ThemedImage& image : kThemedImages)
            files.insert(ResourceFile(Read(image.property).toString()));
        for (const FixedImage& image : kFixedImages)
            files.insert(ResourceFile(Read(image.property).toString()));
    }
    UiKit::GetInstance()->SetDarkTheme(true);
    QStringList missing;
    int svg = 0;
    for (const QString& file : files) {
        // Skipped before loading and before the SVG count. Both names are still in `files`, so the
        // total below subtracts them.
        if (kAbsentImages.count(file))
            continue;
        // Loading proves more than the file's presence, since a damaged image is null too. SVG
        // files go through Qt's SVG image plugin; without it they would all be listed as missing.
        if (QImage(file).isNull())
            missing << file;
        svg += file.endsWith(".svg");
    }
    // The missing files are gathered first, so that one run names them all instead of stopping at
    // the first.
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(", ")));
    // The set holds 91 names, 62 from the themed images and 29 that only the fixed ones add.
    // Without the two absent ones 89 remain: 87 SVG files and the two PNG pictures.
    QCOMPARE(int(files.size() - kAbsentImages.size()), 89);
    QCOMPARE(svg, 87);
}

void ThemeTest::settingTheThemeAnnouncesEverything_data()
{
    // Two of the four rows set the theme that is already set: the signals and the writing to the
    // settings must not depend on a real change.
    QTest::addColumn<bool>("from");
    QTest::addColumn<bool>("to");
    QTest::newRow("dark again") << true << true;
    QTest::newRow("dark to light") << true << false;
    QTest::newRow("light again") << false << false;
    QTest::newRow("light to dark") << false << true;
}

void ThemeTest::settingTheThemeAnnouncesEverything()
{
    QFETCH(bool, from);
    QFETCH(bool, to);
    UiKit* kit = UiKit::GetInstance();
    // The starting theme is set before the key is removed and before the recorder connects. Its
    // own signals and its own stored value would otherwise be taken for the work of the call under
    // test.
    kit->SetDarkTheme(from);
    RemoveStoredTheme();
    SignalRecorder recorder(kit);
    // The one call under test; everything checked below must come from it.
    kit->SetDarkTheme(to);

    QStringList declared;
    for (int index = UiKit::staticMetaObject.methodOffset(); index < UiKit::staticMetaObject.methodCount(); ++index) {
        if (UiKit::staticMetaObject.method(index).methodType() == QMetaMethod::Signal)
            declared << UiKit::staticMetaObject.method(index).name();
    }
    // Compares order and number as well as names: each declared signal arrives exactly once, in
    // declaration order, even when `from` equals `to`.
    QCOMPARE(recorder.names, declared);
    QCOMPARE(kit->IsDarkTheme(), to);
    QVariant stored;
    // The key was removed above, so finding it shows that SetDarkTheme stored the theme, also when
    // it was set to the same value again.
    QVERIFY(StoredTheme(stored));
    QCOMPARE(stored.toBool(), to);
    // The recorder is still connected and notes these signals too, so its names have to be
    // compared before this line.
    kit->SetDarkTheme(true);
}

// The side bar's control reads the item numbers from the registered type.
void ThemeTest::sideBarItemsInQml()
{
    UiKit::GetInstance();
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData("import QtQml 2.15\nimport sideBarItems 1.0\n"
                      "QtObject { property var items: [SideBarItems.PLAYER, SideBarItems.MUSIC, "
                      "SideBarItems.VIDEO, SideBarItems.PHOTO, SideBarItems.OBJECTS, SideBarItems.LICENSE, "
                      "SideBarItems.SETTINGS, SideBarItems.LOGOUT]; property SideBarItems made: SideBarItems {} }",
                      QUrl("qrc:/items.qml"));
    // create() leaves the object to its caller. Declared after the engine, the pointer is
    // destroyed first, so the object goes while its engine still exists. On an error in the text
    // it is null, and errorString gives the reason.
    QScopedPointer<QObject> object(component.create());
    QVERIFY2(object, qPrintable(component.errorString()));
    // Fixes the numbers, from PLAYER as 0 to LOGOUT as 7. Putting a new item in the middle of the
    // enumeration would shift those after it and fail here.
    QCOMPARE(object->property("items").toList(), (QVariantList{0, 1, 2, 3, 4, 5, 6, 7}));
    // The type can also be created from QML, not only read for its enumeration, and what comes out
    // is a UI::SideBar.
    QVERIFY(qvariant_cast<UI::SideBar*>(object->property("made")));
}

namespace {

// A start with the light theme stored: the theme object takes it and leaves it stored.
int LightThemeAtStart(int argc, char** argv)
{
    QApplication app(argc, argv);
    // Exit code 1 says that the object did not take the stored light theme, 2 that the stored
    // value was lost or changed. storedThemeIsRead accepts only 0.
    if (UiKit::GetInstance()->IsDarkTheme() || UiKit::GetInstance()->ScreenBackgroundColor() != QColor("#FAFAF9"))
        return 1;
    QVariant stored;
    // The file is read after the object was made, so a start that wrote its default over the
    // stored theme would be caught.
    return StoredTheme(stored) && !stored.toBool() ? 0 : 2;
}

} // namespace

int main(int argc, char** argv)
{
    // Decided before the QApplication below is made, because LightThemeAtStart makes its own and a
    // process may hold only one. The name must match the one that storedThemeIsRead passes to
    // RunProbe; otherwise the second process would run the tests again.
    if (ProbeName() == "lightThemeAtStart")
        return LightThemeAtStart(argc, argv);
    QApplication app(argc, argv);
    ThemeTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "ThemeTest.moc"
