/*
 * Gives the QML documents their colours, fonts, sizes and icon addresses through one shared
 * object, the context property "UiKit". GetInstance makes it on first use: the constructor
 * registers the QML types, restores the stored theme and loads the fonts, and ServeTo then ties
 * the object to an engine. The getters keep no results: each returns a constant or picks one
 * through Themed or ByDevice when it is called. A change of theme therefore only stores the flag
 * and emits the signals, upon which the bindings call their getters again.
 */
#include "ui/ui_kit/UiKit.h"

#include "core/settings/Settings.h"
#include "ui/ui_kit/RoundedPicture.h"
#include "ui/ui_kit/SideBar.h"
#include "ui/ui_kit/TintedIconProvider.h"

#include <QFontDatabase>
#include <QMetaMethod>
#include <QQmlContext>
#include <QQmlEngine>

namespace UI {

namespace {

// The palette: every colour of both themes is one of these.
const QColor kInk(0x1C, 0x19, 0x17);
// The neutral tones run from dark to light, kInk to kWhite. A shade changed here changes in every
// getter that names it, so to recolour a single role, change its getter instead.
const QColor kCharcoal(0x29, 0x25, 0x24);
const QColor kGraphite(0x44, 0x40, 0x3C);
const QColor kStone(0x78, 0x71, 0x6C);
const QColor kAsh(0xA8, 0xA2, 0x9E);
const QColor kMist(0xE7, 0xE5, 0xE4);
const QColor kCloud(0xF1, 0xF0, 0xF0);
const QColor kPaper(0xFA, 0xFA, 0xF9);
const QColor kWhite(0xFF, 0xFF, 0xFF);
// The accents come mostly in pairs of one hue, a lighter and a deeper one, such as kCoral with
// kCrimson or kMint with kEmerald, so that each theme can take the one that stands out on its
// ground.
const QColor kCoral(0xF8, 0x71, 0x71);
const QColor kCrimson(0xDC, 0x26, 0x26);
const QColor kMint(0x6E, 0xE7, 0xB7);
const QColor kEmerald(0x05, 0x96, 0x69);
const QColor kOrange(0xFF, 0x68, 0x00);
const QColor kEmber(0xE3, 0x44, 0x00);
const QColor kAmber(0xE3, 0x5D, 0x00);
const QColor kRust(0xC2, 0x3A, 0x00);
const QColor kLavender(0x7A, 0x79, 0xA6);
const QColor kIndigo(0x41, 0x40, 0x80);
const QColor kUmber(0x4C, 0x1F, 0x00);
const QColor kPeach(0xFF, 0xF1, 0xE8);
// The shade of kInk with alpha 127 of 255, about half, so what lies beneath shows through. Over
// kPaper the red channel becomes about 28 * 0.498 + 250 * 0.502 = 139.
const QColor kInkVeil(0x1C, 0x19, 0x17, 127);

// The address of an icon as a URL, which is what QML's Image takes: "logo.svg" gives
// "qrc:/ui_kit/icons/logo.svg". The name is not checked here; a misspelt one shows only when the
// picture is loaded.
QString Icon(const char* fileName)
{
    return QStringLiteral("qrc:/ui_kit/icons/") + QLatin1String(fileName);
}

} // namespace

// Null until the first GetInstance, which fills it; nothing in these functions deletes the object
// or resets the pointer.
UiKit* UiKit::sSingleton = nullptr;

// The first call needs a running QGuiApplication, because the constructor loads fonts. The test
// and the creation take no lock, so this call belongs on the GUI thread.
UiKit* UiKit::GetInstance()
{
    if (!sSingleton)
        sSingleton = new UiKit();
    return sSingleton;
}

// Call it for an engine before that engine loads its documents, as they look up the name UiKit and
// the "tinted" images while they are being built.
void UiKit::ServeTo(QQmlEngine* engine)
{
    // The context only refers to this object and does not take ownership, so the object must
    // outlive the engine.
    engine->rootContext()->setContextProperty(QStringLiteral("UiKit"), this);
    engine->addImageProvider(QStringLiteral("tinted"), new TintedIconProvider);
}

UiKit::UiKit()
{
    // Type registration holds for the whole process, not for one engine, so once in the
    // constructor is enough. It must come before a document that imports "sideBarItems" or
    // "roundedPicture" is loaded.
    qmlRegisterType<SideBar>("sideBarItems", 1, 0, "SideBarItems");
    qmlRegisterType<RoundedPicture>("roundedPicture", 1, 0, "RoundedPicture");
    // Written back, so that the settings file holds the theme from the first start on.
    const bool dark = Core::Settings::DarkTheme();
    Core::Settings::SetDarkTheme(dark);
    isDarkTheme = dark;
    EmitAllSignals();
    // "Roboto-Medium" is loaded from ":/ui_kit/fonts/Roboto-Medium.ttf". GetFont looks the
    // families up by name, so a family not installed on the system is found only if its file is in
    // this list. The result of loading is not looked at: a missing file does not stop the start.
    for (const char* font :
         {"Montserrat-Bold", "NunitoSans-Bold", "NunitoSans-Regular", "Roboto-Medium", "Roboto-Regular"})
        QFontDatabase::addApplicationFont(QStringLiteral(":/ui_kit/fonts/%1.ttf").arg(QLatin1String(font)));
}

// Stores the theme for the next start and switches the running documents. The flag must be set
// before the signals go out, since the bindings call the getters from within EmitAllSignals and
// would otherwise read the old theme again.
void UiKit::SetDarkTheme(bool dark)
{
    Core::Settings::SetDarkTheme(dark);
    isDarkTheme = dark;
    EmitAllSignals();
}

// Answers from the member, not from the settings; the constructor and SetDarkTheme keep the two in
// step.
bool UiKit::IsDarkTheme() const
{
    return isDarkTheme;
}

// Sends no signal, unlike SetDarkTheme, so the type should be set before the documents read a
// value that depends on it.
void UiKit::SetDeviceType(DeviceType type)
{
    deviceType = type;
}

bool UiKit::IsSmartphone() const
{
    return deviceType == Smartphone;
}

// Also when nothing changed: every binding on a theme value then reads its getter again.
void UiKit::EmitAllSignals()
{
    // Starting at methodOffset leaves out the inherited methods, above all QObject's destroyed(),
    // whose listeners would take this object for gone.
    for (int index = staticMetaObject.methodOffset(); index < staticMetaObject.methodCount(); ++index) {
        const QMetaMethod method = staticMetaObject.method(index);
        // The list of methods also holds slots and invokable methods, which must not be called
        // here. The signal is invoked without arguments, and Qt refuses a call with too few of
        // them, so a signal that is to be sent from here must take no parameters.
        if (method.methodType() == QMetaMethod::Signal)
            method.invoke(this, Qt::AutoConnection);
    }
}

// The documents take only the family from these fonts; the size comes from the point-size values.
QFont UiKit::GetFont(const QString& family, const QString& style, int weight) const
{
    // The 1 is only a point size that the call demands. For a family or style that Qt cannot
    // match, it returns a font based on the application's default, so a wrong name gives another
    // typeface and no error.
    QFont font = QFontDatabase().font(family, style, 1);
    // Replaces the weight that came with the style, so the number passed by the getter is the one
    // that counts.
    font.setWeight(weight);
    return font;
}

// The colour getters are grouped by the palette entries they return, not by view, so the colours
// of one view are spread over several groups. The pair here is the reverse in tone of
// ScreenBackgroundColor's (kInk, kPaper): whichever side Themed picks, text and ground stay far
// apart, white on ink or ink on paper.
QColor UiKit::HeaderTextColor() const { return Themed(kWhite, kInk); }
QColor UiKit::SubtitleTextColor() const { return Themed(kWhite, kInk); }
QColor UiKit::LogoTextColor() const { return Themed(kWhite, kInk); }
QColor UiKit::NavBarTitleTextColor() const { return Themed(kWhite, kInk); }
QColor UiKit::TextInputTextColor() const { return Themed(kWhite, kInk); }
QColor UiKit::PasswordInputTextColor() const { return Themed(kWhite, kInk); }
QColor UiKit::ConfirmationCodeInputTextColor() const { return Themed(kWhite, kInk); }
// The same pair as the typed code's colour, whereas the other inputs' placeholders use the paler
// kAsh and kStone; here colour alone does not tell a placeholder from a digit.
QColor UiKit::ConfirmationCodeInputPlaceholderColor() const { return Themed(kWhite, kInk); }
QColor UiKit::ServersComboBoxTextColor() const { return Themed(kWhite, kInk); }
QColor UiKit::ThrobberColor() const { return Themed(kWhite, kInk); }
QColor UiKit::BottomPopupTextColor() const { return Themed(kWhite, kInk); }
QColor UiKit::BusinessTypeViewTextColor() const { return Themed(kWhite, kInk); }
QColor UiKit::MusicStyleViewTextColor() const { return Themed(kWhite, kInk); }
// Here the text pair serves as a background, so MusicStyleViewSelectedTextColor has to be its
// reverse (kInk, kWhite). Change the two together, or the selected text may vanish into its
// ground.
QColor UiKit::MusicStyleViewSelectedBackgroundColor() const { return Themed(kWhite, kInk); }
// Equal to the selected background, so a selected entry shows no separate outline.
QColor UiKit::MusicStyleViewSelectedBorderColor() const { return Themed(kWhite, kInk); }
QColor UiKit::SearchObjectViewTextColor() const { return Themed(kWhite, kInk); }
QColor UiKit::ObjectViewNameTextColor() const { return Themed(kWhite, kInk); }
QColor UiKit::NoObjectsFoundNoObjectsTextColor() const { return Themed(kWhite, kInk); }
QColor UiKit::TabBarTextColorSelected() const { return Themed(kWhite, kInk); }
QColor UiKit::TextHeadlinelSmallColor() const { return Themed(kWhite, kInk); }
// A notice in the reverse of the screen's tones; LocalTimeWarningViewTextColor holds the matching
// reversed text pair.
QColor UiKit::LocalTimeWarningViewBackgroundColor() const { return Themed(kWhite, kInk); }
QColor UiKit::ContentTabsViewActiveTextColor() const { return Themed(kWhite, kInk); }
QColor UiKit::TrackInfoViewTrackTitleTextColor() const { return Themed(kWhite, kInk); }
QColor UiKit::TextLabelSmallColor() const { return Themed(kWhite, kInk); }
QColor UiKit::TextLabelLargeColor() const { return Themed(kWhite, kInk); }
QColor UiKit::AdViewTitleTextColor() const { return Themed(kWhite, kInk); }
QColor UiKit::PlaylistViewButtonActiveBackground() const { return Themed(kWhite, kInk); }
QColor UiKit::OutlineButtonFontColor() const { return Themed(kWhite, kInk); }
// Equal to OutlineButtonFontColor, so the label must switch to OutlineButtonFontPressedColor while
// the button is pressed; otherwise it would have the colour of its ground.
QColor UiKit::OutlineButtonBackgroudnPressedColor() const { return Themed(kWhite, kInk); }
QColor UiKit::PlayableMusicTrackTitleTextColor() const { return Themed(kWhite, kInk); }
// Reversed like the local time notice, with BackButtonWarningViewTextColor as its counterpart.
QColor UiKit::BackButtonWarningViewBackgroundColor() const { return Themed(kWhite, kInk); }
QColor UiKit::SideBarFontColor() const { return Themed(kWhite, kInk); }
QColor UiKit::MusicPlaylistsTabsActiveTextColor() const { return Themed(kWhite, kInk); }
QColor UiKit::EqualizerItemNameTextColor() const { return Themed(kWhite, kInk); }
QColor UiKit::IconColor() const { return Themed(kWhite, kInk); }
// The pair for secondary text: placeholders, subtitles, addresses and inactive tabs. Both shades
// lie between the text and the ground of their side, so such text steps back without being lost.
QColor UiKit::TextInputPlaceholderColor() const { return Themed(kAsh, kStone); }
QColor UiKit::PasswordInputPlaceholderColor() const { return Themed(kAsh, kStone); }
QColor UiKit::SignUpSuccessViewCityTextColor() const { return Themed(kAsh, kStone); }
QColor UiKit::SearchObjectViewPlaceholderTextColor() const { return Themed(kAsh, kStone); }
QColor UiKit::ObjectViewAddressTextColor() const { return Themed(kAsh, kStone); }
QColor UiKit::NoObjectsFoundResultsTextColor() const { return Themed(kAsh, kStone); }
QColor UiKit::TextBodyMediumColor() const { return Themed(kAsh, kStone); }
QColor UiKit::ContentTabsViewTextColor() const { return Themed(kAsh, kStone); }
QColor UiKit::PlayerControlViewTextColor() const { return Themed(kAsh, kStone); }
QColor UiKit::TrackInfoViewTrackSubtitleTextColor() const { return Themed(kAsh, kStone); }
QColor UiKit::TextBodySmallColor() const { return Themed(kAsh, kStone); }
QColor UiKit::AdViewSubtitleTextColor() const { return Themed(kAsh, kStone); }
QColor UiKit::PlayableMusicTrackSubtitleTextColor() const { return Themed(kAsh, kStone); }
QColor UiKit::MusicPlaylistsTabsInActiveTextColor() const { return Themed(kAsh, kStone); }
QColor UiKit::EqualizerItemValueTextColor() const { return Themed(kAsh, kStone); }
// The pair for surfaces that stand out from the screen: inputs, selected rows, popup contents.
// Against ScreenBackgroundColor, kGraphite is lighter than kInk and kCloud is darker than kPaper,
// so the surface shows on either side.
QColor UiKit::ScreenSecondaryBackgroundColor() const { return Themed(kGraphite, kCloud); }
QColor UiKit::TextInputBackgroundColor() const { return Themed(kGraphite, kCloud); }
QColor UiKit::PasswordInputBackgroundColor() const { return Themed(kGraphite, kCloud); }
QColor UiKit::ConfirmationCodeInputBackgroundColor() const { return Themed(kGraphite, kCloud); }
QColor UiKit::ProgressBarGrayColor() const { return Themed(kGraphite, kCloud); }
QColor UiKit::BusinessTypeViewSelectedBackgroundColor() const { return Themed(kGraphite, kCloud); }
QColor UiKit::SearchObjectViewBackgroundColor() const { return Themed(kGraphite, kCloud); }
QColor UiKit::ObjectViewSelectedBackgroundColor() const { return Themed(kGraphite, kCloud); }
QColor UiKit::FullscreenPopupContentBackgroundColor() const { return Themed(kGraphite, kCloud); }
QColor UiKit::PlaylistDetailsBackgroundColor() const { return Themed(kGraphite, kCloud); }
QColor UiKit::PlayableMusicTrackPlayingBackgroundColor() const { return Themed(kGraphite, kCloud); }
// The gradients take no part in the theme. Left and right ends are separate getters and must be
// changed in step: kAmber runs to kRust on the primary button, kOrange to kEmber on the others.
QColor UiKit::PrimaryButtonLeftGradientColor() const { return kAmber; }
QColor UiKit::PrimaryButtonRightGradientColor() const { return kRust; }
QColor UiKit::LeftOrangeGradientColor() const { return kOrange; }
QColor UiKit::ProgressBarLeftOrangeGradientColor() const { return kOrange; }
QColor UiKit::LocalTimeWarningViewButtonLeftGradientColor() const { return kOrange; }
QColor UiKit::ContentTabsViewIndicatorLeftOrangeGradientColor() const { return kOrange; }
QColor UiKit::ProgressSliderLeftOrangeGradientColor() const { return kOrange; }
// A plain colour, not the end of a gradient; its counterpart for the switch that is off is
// SwitchViewColor, kAsh.
QColor UiKit::SwitchViewColorSelected() const { return kOrange; }
QColor UiKit::RightOrangeGradientColor() const { return kEmber; }
QColor UiKit::ProgressBarRightOrangeGradientColor() const { return kEmber; }
QColor UiKit::LocalTimeWarningViewButtonRightGradientColor() const { return kEmber; }
QColor UiKit::ContentTabsViewIndicatorRightOrangeGradientColor() const { return kEmber; }
QColor UiKit::ProgressSliderRightOrangeGradientColor() const { return kEmber; }
// An input's border tells its state: this pair for focus, kCoral and kCrimson for an error, and
// for the confirmation code also kMint and kEmerald for success.
QColor UiKit::TextInputFocusedBordedColor() const { return Themed(kAsh, kInk); }
QColor UiKit::PasswordInputFocusedBordedColor() const { return Themed(kAsh, kInk); }
QColor UiKit::ConfirmationCodeInputFocusedBordedColor() const { return Themed(kAsh, kInk); }
QColor UiKit::MusicStyleViewBorderColor() const { return Themed(kAsh, kInk); }
QColor UiKit::OutlineButtonBorderColor() const { return Themed(kAsh, kInk); }
QColor UiKit::TextInputErrorBorderColor() const { return Themed(kCoral, kCrimson); }
QColor UiKit::PasswordInputErrorBorderColor() const { return Themed(kCoral, kCrimson); }
QColor UiKit::ConfirmationCodeInputErrorBorderColor() const { return Themed(kCoral, kCrimson); }
QColor UiKit::ErrorTextTextColor() const { return Themed(kCoral, kCrimson); }
QColor UiKit::TextHeadlineSmallErrorColor() const { return Themed(kCoral, kCrimson); }
// The reverse of the main text pair, for text and marks that lie on a ground of (kWhite, kInk).
QColor UiKit::MusicStyleViewSelectedTextColor() const { return Themed(kInk, kWhite); }
QColor UiKit::LocalTimeWarningViewTextColor() const { return Themed(kInk, kWhite); }
QColor UiKit::SwitchViewIndicatorColor() const { return Themed(kInk, kWhite); }
QColor UiKit::OutlineButtonFontPressedColor() const { return Themed(kInk, kWhite); }
QColor UiKit::BackButtonWarningViewTextColor() const { return Themed(kInk, kWhite); }
// One middle grey for both themes, for inactive and pressed states. It differs from kInk as well
// as from kPaper, so it needs no pair.
QColor UiKit::TabBarTextColor() const { return kAsh; }
QColor UiKit::ProgressSliderGreyColor() const { return kAsh; }
QColor UiKit::SwitchViewColor() const { return kAsh; }
QColor UiKit::RadioButtonInactiveColor() const { return kAsh; }
QColor UiKit::IconPressedColor() const { return kAsh; }
// The ground of the whole screen, against which the text pairs are chosen. A view that shares this
// pair blends into the screen, so only its border or contents set it apart.
QColor UiKit::ScreenBackgroundColor() const { return Themed(kInk, kPaper); }
QColor UiKit::BusinessTypeViewBackgroundColor() const { return Themed(kInk, kPaper); }
QColor UiKit::MusicStyleViewBackgroundColor() const { return Themed(kInk, kPaper); }
QColor UiKit::ContentTabsViewIndicatorInactiveColor() const { return Themed(kInk, kPaper); }
// On the first side one step lighter than the screen, kCharcoal over kInk. On the second side the
// same kPaper as the screen, so there the ground alone does not set a popup apart.
QColor UiKit::BottomPopupBackgroundColor() const { return Themed(kCharcoal, kPaper); }
QColor UiKit::LocalTimeInfoViewContentBackgroundColor() const { return Themed(kCharcoal, kPaper); }
QColor UiKit::ListInfoViewBackgroundColor() const { return Themed(kCharcoal, kPaper); }
QColor UiKit::EqualizerContentBackgroundColor() const { return Themed(kCharcoal, kPaper); }
// The veil is half transparent in both themes and darkens whatever it covers; a popup's own ground
// is a separate, opaque colour.
QColor UiKit::TransparentBackgroundColor() const { return kInkVeil; }
QColor UiKit::BottomPopupTransparencyColor() const { return kInkVeil; }
QColor UiKit::FullscreenPopupBackgroundColor() const { return kInkVeil; }
// White in both themes, because the gradient beneath the label, kAmber to kRust, does not change
// with the theme either.
QColor UiKit::PrimaryButtonNormalTextColor() const { return kWhite; }
QColor UiKit::PlaylistDetailsNameColot() const { return kWhite; }
// Fixed like the side bar's selected icons, which also have a single file for both themes; the
// label and icon of the selected item are to be changed together.
QColor UiKit::SideBarFontColorSelected() const { return kWhite; }
// The pair for buttons without a ground and for links. TetriaryButtonPressedTextColor is the same
// pair turned round, so a press shows as a swap of the two shades.
QColor UiKit::TetriaryButtonTextColor() const { return Themed(kLavender, kIndigo); }
QColor UiKit::BottomPopupButtonColor() const { return Themed(kLavender, kIndigo); }
QColor UiKit::AttentionTextLinkColor() const { return Themed(kLavender, kIndigo); }
// Lines between areas, fainter than text on either side: kStone over dark grounds, kMist over
// light ones.
QColor UiKit::TabBarSeparatorColor() const { return Themed(kStone, kMist); }
QColor UiKit::SeparatorColor() const { return Themed(kStone, kMist); }
QColor UiKit::SideBarSeparatorColor() const { return Themed(kStone, kMist); }
// Tab bar and side bar share this ground, and their separators share a pair too, so that both
// kinds of navigation look alike.
QColor UiKit::TabBarBackgroundColor() const { return Themed(kCharcoal, kWhite); }
QColor UiKit::SideBarBackgroundColor() const { return Themed(kCharcoal, kWhite); }
QColor UiKit::ConfirmationCodeInputSuccessBorderColor() const { return Themed(kMint, kEmerald); }
QColor UiKit::TetriaryButtonPressedTextColor() const { return Themed(kIndigo, kLavender); }
QColor UiKit::ServersComboBoxBackgroundColor() const { return Themed(kAsh, kWhite); }
QColor UiKit::AttentionIconBackgroundColor() const { return Themed(kUmber, kPeach); }
QColor UiKit::PlaylistDetailsTrackCountsColor() const { return kMist; }
// The two choices of the theme switch show their own theme, whichever is active, so neither this
// colour nor the next goes through Themed. Their icons are fixed in the same way.
QColor UiKit::SwithThemeLightThemeBackgroundColor() const { return kCloud; }
QColor UiKit::SwithThemeDarkThemeBackgroundColor() const { return kInk; }
QColor UiKit::ScheduleWidgetColorDaysList() const { return kEmerald; }
// The last argument is a weight, not a size: this header has weight 40, and its size, 34, comes
// from HeaderTextFontPointSize. A document has to read both values.
QFont UiKit::HeaderTextFont() const { return GetFont("Nunito Sans", "Regular", 40); }
QFont UiKit::ConfirmationCodeInputFont() const { return GetFont("Nunito Sans", "Regular", 40); }
QFont UiKit::SubtitleTextFont() const { return GetFont("Roboto", "Regular", 20); }
QFont UiKit::NavBarTitleTextFont() const { return GetFont("Roboto", "Regular", 20); }
QFont UiKit::BusinessTypeViewTextFont() const { return GetFont("Roboto", "Regular", 20); }
QFont UiKit::MusicStyleViewTextFont() const { return GetFont("Roboto", "Regular", 20); }
QFont UiKit::SignUpSuccessViewCityTextFont() const { return GetFont("Roboto", "Regular", 20); }
QFont UiKit::TabBarTextFont() const { return GetFont("Roboto", "Regular", 20); }
QFont UiKit::TextLabelSmallFont() const { return GetFont("Roboto", "Regular", 20); }
QFont UiKit::TextBodyMediumFont() const { return GetFont("Roboto", "Regular", 20); }
QFont UiKit::LogoTextFont() const { return GetFont("Montserrat", "Bold", 40); }
// "Roboto Medium" is asked for as a family of its own with the style "Regular", not as a style of
// "Roboto". The name must be spelt as the font database lists it, or GetFont falls back to another
// typeface.
QFont UiKit::PrimaryButtonTextFont() const { return GetFont("Roboto Medium", "Regular", 110); }
QFont UiKit::OutlineButtonFont() const { return GetFont("Roboto Medium", "Regular", 110); }
QFont UiKit::TextInputFont() const { return GetFont("Roboto Medium", "Regular", 20); }
QFont UiKit::PasswordInputFont() const { return GetFont("Roboto Medium", "Regular", 20); }
QFont UiKit::SearchObjectViewTextFont() const { return GetFont("Roboto Medium", "Regular", 20); }
QFont UiKit::ContentTabsViewFont() const { return GetFont("Roboto Medium", "Regular", 20); }
QFont UiKit::PlayerControlViewFont() const { return GetFont("Roboto Medium", "Regular", 20); }
QFont UiKit::PlayableMusicTrackSubtitleTextFont() const { return GetFont("Roboto Medium", "Regular", 20); }
QFont UiKit::TetriaryButtonTextFont() const { return GetFont("Roboto", "Regular", 40); }
QFont UiKit::ErrorTextFont() const { return GetFont("Roboto", "Regular", 40); }
QFont UiKit::ServersComboBoxTextFont() const { return GetFont("Roboto", "Regular", 40); }
QFont UiKit::BottomPopupHeaderTextFont() const { return GetFont("Roboto", "Regular", 40); }
QFont UiKit::BottomPopupRowTextFont() const { return GetFont("Roboto", "Regular", 40); }
QFont UiKit::AdViewTitleFont() const { return GetFont("Roboto", "Regular", 40); }
QFont UiKit::AdViewSubtitleFont() const { return GetFont("Roboto", "Regular", 40); }
QFont UiKit::ObjectViewTextFont() const { return GetFont("Roboto Medium", "Regular", 40); }
QFont UiKit::NoObjectsFoundResultsFont() const { return GetFont("Roboto Medium", "Regular", 40); }
QFont UiKit::NoObjectsFoundNoObjectsFont() const { return GetFont("Roboto Medium", "Regular", 40); }
QFont UiKit::TrackInfoViewTrackTitleFont() const { return GetFont("Roboto Medium", "Regular", 40); }
QFont UiKit::TrackInfoViewTrackSubtitleFont() const { return GetFont("Roboto Medium", "Regular", 40); }
QFont UiKit::PlayableMusicTrackTitleTextFont() const { return GetFont("Roboto Medium", "Regular", 40); }
QFont UiKit::TextHeadlinelSmallFont() const { return GetFont("Nunito Sans", "Regular", 30); }
QFont UiKit::TextBodySmallFont() const { return GetFont("Roboto", "Regular", 30); }
QFont UiKit::TextLabelLargeFont() const { return GetFont("Nunito Sans", "Regular", 80); }
// The sizes from here on are the same on all devices; those that differ by device go through
// ByDevice further down. A few heights in the same list are lengths for the layout, not point
// sizes.
int UiKit::HeaderTextFontPointSize() const { return 34; }
int UiKit::LogoTextFontPointSize() const { return 24; }
int UiKit::NavBarTitleTextFontPointSize() const { return 24; }
int UiKit::NavBarHeight() const { return 64; }
int UiKit::TextInputFontPointSize() const { return 16; }
int UiKit::PasswordInputFontPointSize() const { return 16; }
int UiKit::ConfirmationCodeInputFontPointSize() const { return 28; }
int UiKit::ErrorTextTextFontPointSize() const { return 16; }
int UiKit::ServersComboBoxTextFontPointSize() const { return 16; }
int UiKit::BottomPopupHeaderTextPointSize() const { return 24; }
int UiKit::BottomPopupRowTextPointSize() const { return 20; }
int UiKit::MusicStyleViewTextFontPointSize() const { return 16; }
int UiKit::SignUpSuccessViewCityTextFontPointSize() const { return 16; }
int UiKit::SearchObjectViewTextFontPointSize() const { return 16; }
int UiKit::ObjectViewTextFontPointSize() const { return 20; }
int UiKit::NoObjectsFoundResultsFontPointSize() const { return 20; }
int UiKit::NoObjectsFoundNoObjectsFontPointSize() const { return 30; }
int UiKit::TabBarTextFontPointSize() const { return 12; }
// The same number as ContentTabsViewHeight, yet the two are independent: a change to one bar does
// not move the other.
int UiKit::TabBarHeight() const { return 67; }
// Text and button of this notice share the size 18 through two getters, so change both to keep
// them alike.
int UiKit::LocalTimeWarningViewTextPointSize() const { return 18; }
int UiKit::LocalTimeWarningViewButtonTextPointSize() const { return 18; }
int UiKit::ContentTabsViewFontPointSize() const { return 16; }
int UiKit::ContentTabsViewHeight() const { return 67; }
int UiKit::PlayerControlViewFontPointSize() const { return 16; }
int UiKit::TrackInfoViewTrackTitleTextPointSize() const { return 28; }
int UiKit::TrackInfoViewTrackSubtitleTextPointSize() const { return 20; }
int UiKit::TextBodySmallPointSize() const { return 14; }
int UiKit::TextLabelSmallPointSize() const { return 12; }
int UiKit::TextLabelLargePointSize() const { return 34; }
int UiKit::AdViewTitleFontPointSize() const { return 22; }
int UiKit::AdViewSubtitleFontPointSize() const { return 16; }
int UiKit::PlayableMusicTrackTitleTextFontPointSize() const { return 18; }
int UiKit::PlayableMusicTrackSubtitleTextFontPointSize() const { return 16; }
int UiKit::BackButtonWarningViewTextPointSize() const { return 18; }
int UiKit::EqualizerItemValueFontPointSize() const { return 10; }
int UiKit::EqualizerItemNameFontPointSize() const { return 10; }
// A whole number of hundredths, 25, whereas the width shares below are fractions such as 0.8f; a
// formula written for one kind is off by a factor of 100 with the other.
int UiKit::ThresholdInPercentForPullToRefresh() const { return 25; }
int UiKit::FullscreenPreviousButtonSize() const { return 24; }
int UiKit::FullscreenNextButtonSize() const { return 24; }
int UiKit::FullscreenCloseButtonSize() const { return 16; }
// None is -1, not 0, and 0 means disliked. A plain truth test in QML would take -1 for true and 0
// for false, so compare with these three values.
int UiKit::LikeStatusValueNone() const { return -1; }
int UiKit::LikeStatusValueDisliked() const { return 0; }
int UiKit::LikeStatusValueLiked() const { return 1; }
// Each list passed to ByDevice has four values, and a value's place decides where it applies, so
// keep the order when editing. Here only the third place differs, 16 instead of 20.
int UiKit::SubtitleTextFontPointSize() const { return ByDevice<int>({20, 20, 16, 20}); }
int UiKit::PrimaryButtonTextFontPointSize() const { return ByDevice<int>({22, 22, 16, 16}); }
int UiKit::TetriaryButtonTextFontPointSize() const { return ByDevice<int>({20, 20, 16, 20}); }
int UiKit::BusinessTypeViewTextFontPointSize() const { return ByDevice<int>({16, 18, 18, 18}); }
// A length for the layout: the first place has about half the height of the other three.
int UiKit::ObjectViewImageHeight() const { return ByDevice<int>({51, 100, 100, 100}); }
int UiKit::TextBodyMediumPointSize() const { return ByDevice<int>({16, 16, 14, 16}); }
int UiKit::TextHeadlinelSmallPointSize() const { return ByDevice<int>({22, 22, 18, 22}); }
// A fraction of the width, not a number out of 100. The first place takes 0.8, where the others
// take half: 320 of 400 against 200 of 400.
float UiKit::FullScreenPopupContentWidthPercent() const { return ByDevice<float>({0.8f, 0.5f, 0.5f, 0.5f}); }
int UiKit::OutlineButtonFontPointSize() const { return ByDevice<int>({22, 22, 16, 22}); }
// Also a fraction: of a width of 1280 the first three places give 256, the last 320.
float UiKit::SideBarScreenWidthPercent() const { return ByDevice<float>({0.2f, 0.2f, 0.2f, 0.25f}); }
// The variant with details below has two fewer in every place, 6 to 4 and 5 to 3, which leaves
// more room for each entry.
int UiKit::CountRowInGridView() const { return ByDevice<int>({6, 6, 5, 5}); }
int UiKit::CountRowInGridViewWithDetails() const { return ByDevice<int>({4, 4, 3, 3}); }

// In the themed pairs the file named for the dark theme comes first. Both addresses are built on
// each call and Themed returns one. Some names end in "_dark", others in "_dark_theme", so copy
// them exactly from the resources.
QString UiKit::PasswordInputOpenedEyeIconSource() const
{
    return Themed(Icon("eye_opened_dark.svg"), Icon("eye_opened_light.svg"));
}

QString UiKit::PasswordInputClosedEyeIconSource() const
{
    return Themed(Icon("eye_closed_dark.svg"), Icon("eye_closed_light.svg"));
}

QString UiKit::ErrorTextIconSource() const
{
    return Themed(Icon("error_icon_dark_theme.svg"), Icon("error_icon_light_theme.svg"));
}

QString UiKit::BackButtonIconSource() const
{
    return Themed(Icon("back_button_dark.svg"), Icon("back_button_light.svg"));
}

// The files of BackButtonIconSource in reverse order, which suits a ground in the opposite tone,
// such as BackButtonWarningViewBackgroundColor.
QString UiKit::BackButtonReverseColorIconSource() const
{
    return Themed(Icon("back_button_light.svg"), Icon("back_button_dark.svg"));
}

// Five getters return this pair of files: this one and those of the bottom popup, the business
// type view, the sign-up success view and the object view. Editing a file changes all five; to
// change one place, give its getter a file of its own.
QString UiKit::CheckIconSource() const
{
    return Themed(Icon("check_icon_dark.svg"), Icon("check_icon_light.svg"));
}

QString UiKit::ServersComboBoxArrowIconSource() const
{
    return Themed(Icon("servers_combobox_arrow_dark.svg"), Icon("servers_combobox_arrow_light.svg"));
}

QString UiKit::BottomPopupCheckIconSource() const
{
    return Themed(Icon("check_icon_dark.svg"), Icon("check_icon_light.svg"));
}

QString UiKit::BusinessTypeViewCheckIconSource() const
{
    return Themed(Icon("check_icon_dark.svg"), Icon("check_icon_light.svg"));
}

QString UiKit::SignUpSuccessViewCheckImageSource() const
{
    return Themed(Icon("check_icon_dark.svg"), Icon("check_icon_light.svg"));
}

QString UiKit::SearchObjectViewLensImageSource() const
{
    return Themed(Icon("lens_icon_dark_theme.svg"), Icon("lens_icon_light_theme.svg"));
}

// CrossButtonImageSource returns the same two files, and CrossButtonImageReverseSource returns
// them in reverse.
QString UiKit::SearchObjectViewCrossImageSource() const
{
    return Themed(Icon("cross_dark_theme.svg"), Icon("cross_light_theme.svg"));
}

QString UiKit::ObjectViewCheckImageSource() const
{
    return Themed(Icon("check_icon_dark.svg"), Icon("check_icon_light.svg"));
}

QString UiKit::TabBarPlayerIconImageSource() const
{
    return Themed(Icon("player_icon_dark_theme.svg"), Icon("player_icon_light_theme.svg"));
}

// A selected tab changes both its file and its text colour, TabBarTextColorSelected, so each tab
// needs two pairs, four files in all.
QString UiKit::TabBarPlayerIconImageSourceSelected() const
{
    return Themed(Icon("player_icon_dark_theme_selected.svg"), Icon("player_icon_light_theme_selected.svg"));
}

QString UiKit::TabBarLicenseIconImageSource() const
{
    return Themed(Icon("license_icon_dark_theme.svg"), Icon("license_icon_light_theme.svg"));
}

QString UiKit::TabBarLicenseIconImageSourceSelected() const
{
    return Themed(Icon("license_icon_dark_theme_selected.svg"),
                  Icon("license_icon_light_theme_selected.svg"));
}

QString UiKit::TabBarContentIconImageSource() const
{
    return Themed(Icon("content_icon_dark_theme.svg"), Icon("content_icon_light_theme.svg"));
}

QString UiKit::TabBarContentIconImageSourceSelected() const
{
    return Themed(Icon("content_icon_dark_theme_selected.svg"),
                  Icon("content_icon_light_theme_selected.svg"));
}

QString UiKit::TabBarSettingsIconImageSource() const
{
    return Themed(Icon("settings_icon_dark_theme.svg"), Icon("settings_icon_light_theme.svg"));
}

QString UiKit::TabBarSettingsIconImageSourceSelected() const
{
    return Themed(Icon("settings_icon_dark_theme_selected.svg"),
                  Icon("settings_icon_light_theme_selected.svg"));
}

QString UiKit::TabBarObjectsIconImageSource() const
{
    return Themed(Icon("objects_icon_dark_theme.svg"), Icon("objects_icon_light_theme.svg"));
}

QString UiKit::TabBarObjectsIconImageSourceSelected() const
{
    return Themed(Icon("objects_icon_dark_theme_selected.svg"),
                  Icon("objects_icon_light_theme_selected.svg"));
}

QString UiKit::CrossButtonImageSource() const
{
    return Themed(Icon("cross_dark_theme.svg"), Icon("cross_light_theme.svg"));
}

// The other theme's cross, for a ground whose tone is the reverse of the screen's.
QString UiKit::CrossButtonImageReverseSource() const
{
    return Themed(Icon("cross_light_theme.svg"), Icon("cross_dark_theme.svg"));
}

QString UiKit::PlayerBottomButtonsViewScheduleIconSource() const
{
    return Themed(Icon("player_schedule_dark_theme.svg"), Icon("player_schedule_light_theme.svg"));
}

QString UiKit::PlayerBottomButtonsViewAdsListIconSource() const
{
    return Themed(Icon("player_ads_list_dark_theme.svg"), Icon("player_ads_list_light_theme.svg"));
}

QString UiKit::PlayerBottomButtonsViewShuffleIconSource() const
{
    return Themed(Icon("player_shuffle_dark_theme.svg"), Icon("player_shuffle_light_theme.svg"));
}

QString UiKit::PlayerBottomButtonsViewUpdateScheduleIconSource() const
{
    return Themed(Icon("player_update_schedule_dark_theme.svg"),
                  Icon("player_update_schedule_light_theme.svg"));
}

QString UiKit::AttentionIconImageSource() const
{
    return Themed(Icon("attention_icon_dark_theme.svg"), Icon("attention_icon_light_theme.svg"));
}

QString UiKit::TrashIconSource() const
{
    return Themed(Icon("trash_icon_dark_theme.svg"), Icon("trash_icon_light_theme.svg"));
}

QString UiKit::PlaylistViewBottonActiveIcon() const
{
    return Themed(Icon("playlist_view_active_icon_dark_theme.svg"),
                  Icon("playlist_view_active_icon_light_theme.svg"));
}

QString UiKit::SideBarPlayIconSource() const
{
    return Themed(Icon("play_dark_theme.svg"), Icon("play_light_theme.svg"));
}

QString UiKit::SideBarMusicIconSource() const
{
    return Themed(Icon("music_dark_theme.svg"), Icon("music_light_theme.svg"));
}

QString UiKit::SideBarVideoIconSource() const
{
    return Themed(Icon("video_dark_theme.svg"), Icon("video_light_theme.svg"));
}

QString UiKit::SideBarPhotoIconSource() const
{
    return Themed(Icon("photo_dark_theme.svg"), Icon("photo_light_theme.svg"));
}

// The side bar borrows the tab bar's "selected" files for an item that is not selected, here and
// for the license and the settings. A change to those drawings for the tab bar shows in the side
// bar too.
QString UiKit::SideBarObjectIconSource() const
{
    return Themed(Icon("objects_icon_dark_theme_selected.svg"),
                  Icon("objects_icon_light_theme_selected.svg"));
}

QString UiKit::SideBarLicenseIconSource() const
{
    return Themed(Icon("license_icon_dark_theme_selected.svg"),
                  Icon("license_icon_light_theme_selected.svg"));
}

QString UiKit::SideBarSettingsIconSource() const
{
    return Themed(Icon("settings_icon_dark_theme_selected.svg"),
                  Icon("settings_icon_light_theme_selected.svg"));
}

// Has files of its own, as the tab bar has no such entry to borrow from.
QString UiKit::SideBarLogoutIconSource() const
{
    return Themed(Icon("logout_dark_theme.svg"), Icon("logout_light_theme.svg"));
}

QString UiKit::EqualizerIconImageSource() const
{
    return Themed(Icon("equalizer_dark_theme.svg"), Icon("equalizer_light_theme.svg"));
}

// From here on most getters name a single file and ignore the theme. Such a drawing has to be
// readable on both grounds, kInk and kPaper.
QString UiKit::LogoImageSource() const { return Icon("logo.svg"); }

QString UiKit::ObjectPlaceholderImageSource() const { return Icon("object_placeholder.svg"); }
QString UiKit::PlayerControlViewDislikeIconSource() const { return Icon("player_control_dislike.svg"); }

// The filled drawing is a second file beside the outlined one; the document chooses between them,
// as this class does not know the state of a track.
QString UiKit::PlayerControlViewDislikeFilledIconSource() const
{
    return Icon("player_control_dislike_filled.svg");
}

QString UiKit::PlayerControlViewPreviousIconSource() const { return Icon("player_control_previous.svg"); }
QString UiKit::PlayerControlViewPlayIconSource() const { return Icon("player_control_play.svg"); }
QString UiKit::PlayerControlViewStopIconSource() const { return Icon("player_control_stop.svg"); }
QString UiKit::PlayerControlViewNextIconSource() const { return Icon("player_control_next.svg"); }
QString UiKit::PlayerControlViewLikeIconSource() const { return Icon("player_control_like.svg"); }

QString UiKit::PlayerControlViewLikeFilledIconSource() const
{
    return Icon("player_control_like_filled.svg");
}

// A PNG, so unlike the SVG icons it does not stay sharp when it is enlarged beyond its own pixels.
QString UiKit::TrackInfoViewpPedefinedPlaylistImageSource() const
{
    return Icon("predefined_playlist_image.png");
}

QString UiKit::IconArrowImageSource() const { return Icon("arrow_icon.svg"); }
QString UiKit::DonwloadIconImageSource() const { return Icon("download_icon.svg"); }
QString UiKit::LogoutIconImageSource() const { return Icon("logout_icon.svg"); }
QString UiKit::AdViewAudioAdIconSource() const { return QStringLiteral("qrc:ui_kit/icons/ad_audio.svg"); }
QString UiKit::AdViewVideoAdIconSource() const { return QStringLiteral("qrc:ui_kit/icons/ad_video.svg"); }
QString UiKit::PlaylistPlaceholderImageSource() const { return Icon("playlist_placeholder_512.png"); }
QString UiKit::PlaylistViewBottonNonActiveIcon() const { return Icon("plus_icon.svg"); }
QString UiKit::PlayableMusicTrackDownloadedIconSource() const { return Icon("downloaded_music_track.svg"); }
// The selected items have one file for both themes, in step with SideBarFontColorSelected, which
// is white in both.
QString UiKit::SideBarPlaySelectedIconSource() const { return Icon("play_selected.svg"); }
QString UiKit::SideBarMusicSelectedIconSource() const { return Icon("music_selected.svg"); }
QString UiKit::SideBarVideoSelectedIconSource() const { return Icon("video_selected.svg"); }
QString UiKit::SideBarPhotoSelectedIconSource() const { return Icon("photo_selected.svg"); }

// Always the dark theme's file, in the light theme too. While the dark theme is on,
// SideBarObjectIconSource returns the same file, so there only the surroundings of the icon show
// the selection.
QString UiKit::SideBarObjectSelectedIconSource() const
{
    return Icon("objects_icon_dark_theme_selected.svg");
}

// Fixed to the dark theme's file for the same reason as the object icon: it goes with the white
// label.
QString UiKit::SideBarLicenseSelectedIconSource() const
{
    return Icon("license_icon_dark_theme_selected.svg");
}

QString UiKit::SideBarSettingsSelectedIconSource() const
{
    return Icon("settings_icon_dark_theme_selected.svg");
}

QString UiKit::SideBarLogoutSelectedIconSource() const { return Icon("logout_selected.svg"); }
// This icon and the next belong to the two fixed grounds of the theme switch, kCloud and kInk, and
// so do not follow the active theme.
QString UiKit::SwithThemeLightThemeIconSource() const { return Icon("switch_theme_light.svg"); }
QString UiKit::SwithThemeDarkThemeIconSource() const { return Icon("switch_theme_dark.svg"); }

// A resource path starting with ":/", as QFile, QIcon and QImageReader open it, not a "qrc:" URL
// as from Icon. The two forms are not interchangeable, so a caller must know which one it gets.
// The three fullscreen buttons use the dark theme's drawings in both themes.
QString UiKit::FullscreenPreviousButtonIconSource() const
{
    return QStringLiteral(":/ui_kit/icons/player_control_previous_dark_theme.svg");
}

QString UiKit::FullscreenNextButtonIconSource() const
{
    return QStringLiteral(":/ui_kit/icons/player_control_next_dark_theme.svg");
}

// The same file as the dark side of CrossButtonImageSource, only addressed as a path.
QString UiKit::FullscreenCloseButtonIconSource() const
{
    return QStringLiteral(":/ui_kit/icons/cross_dark_theme.svg");
}

// Gives the drawing in its own colours. For another colour, the "tinted" provider takes the same
// file by its path, after the colour's hex digits.
QString UiKit::ShareLinkIconImageSource() const { return Icon("share_link.svg"); }

} // namespace UI
