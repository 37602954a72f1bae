/*
 * Gives QML documents one read-only object to bind their look to. Two fields drive what varies:
 * the theme flag, which Themed turns into one of two values, and the device type, which ByDevice
 * turns into one of four. Documents reach the getters through the property names, and the signals
 * tell their bindings when to read again. The theme may change while documents are open, because
 * the values that follow it have a NOTIFY signal. Sizes by device type are CONSTANT, so the type
 * has to be set before a document reads them.
 */
#pragma once

#include <QColor>
#include <QFont>
#include <QObject>
#include <QString>

#include <array>
#include <cstdint>

// The forward declaration is enough because ServeTo takes a pointer. Code that calls into the
// engine has to include the QQmlEngine header itself.
class QQmlEngine;

namespace UI {

// The look of every QML document: the colours of the dark and the light theme, fonts and point
// sizes, sizes by device type and the addresses of the icons. Each screen hands the one instance
// to its document as "UiKit". A theme switch re-announces every value that can differ between
// the themes, so all open documents follow at once.
class UiKit : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isDarkTheme READ IsDarkTheme NOTIFY isDarkThemeChanged)
    Q_PROPERTY(bool isSmatphone READ IsSmartphone CONSTANT)

    // Colours: each one of the palette; most differ between the themes.
    Q_PROPERTY(QColor headerTextColor READ HeaderTextColor NOTIFY headerTextColorChanged)
    Q_PROPERTY(QColor subtitleTextColor READ SubtitleTextColor NOTIFY subtitleTextColorChanged)
    Q_PROPERTY(QColor logoTextColor READ LogoTextColor NOTIFY logoTextColorChanged)
    Q_PROPERTY(QColor navBarTitleTextColor READ NavBarTitleTextColor NOTIFY navBarTitleTextColorChanged)
    Q_PROPERTY(QColor textInputTextColor READ TextInputTextColor NOTIFY textInputTextColorChanged)
    Q_PROPERTY(QColor passwordInputTextColor READ PasswordInputTextColor NOTIFY passwordInputTextColorChanged)
    Q_PROPERTY(QColor confirmationCodeInputTextColor READ ConfirmationCodeInputTextColor
                   NOTIFY confirmationCodeInputTextColorChanged)
    Q_PROPERTY(QColor confirmationCodeInputPlaceholderColor READ ConfirmationCodeInputPlaceholderColor
                   NOTIFY confirmationCodeInputPlaceholderColorChanged)
    Q_PROPERTY(QColor serversComboBoxTextColor READ ServersComboBoxTextColor NOTIFY serversComboBoxTextColorChanged)
    Q_PROPERTY(QColor throbberColor READ ThrobberColor NOTIFY throbberColorChanged)
    Q_PROPERTY(QColor bottomPopupTextColor READ BottomPopupTextColor NOTIFY bottomPopupTextColorChanged)
    Q_PROPERTY(QColor businessTypeViewTextColor READ BusinessTypeViewTextColor
                   NOTIFY businessTypeViewTextColorChanged)
    Q_PROPERTY(QColor musicStyleViewTextColor READ MusicStyleViewTextColor NOTIFY musicStyleViewTextColorChanged)
    Q_PROPERTY(QColor musicStyleViewSelectedBackgroundColor READ MusicStyleViewSelectedBackgroundColor
                   NOTIFY musicStyleViewSelectedBackgroundColorChanged)
    Q_PROPERTY(QColor musicStyleViewSelectedBorderColor READ MusicStyleViewSelectedBorderColor
                   NOTIFY musicStyleViewSelectedBorderColorChanged)
    Q_PROPERTY(QColor searchObjectViewTextColor READ SearchObjectViewTextColor
                   NOTIFY searchObjectViewTextColorChanged)
    Q_PROPERTY(QColor objectViewNameTextColor READ ObjectViewNameTextColor NOTIFY objectViewNameTextColorChanged)
    Q_PROPERTY(QColor noObjectsFoundNoObjectsTextColor READ NoObjectsFoundNoObjectsTextColor
                   NOTIFY noObjectsFoundNoObjectsTextColorChanged)
    Q_PROPERTY(QColor tabBarTextColorSelected READ TabBarTextColorSelected NOTIFY tabBarTextColorSelectedChanged)
    Q_PROPERTY(QColor textHeadlinelSmallColor READ TextHeadlinelSmallColor NOTIFY textHeadlinelSmallColorChanged)
    Q_PROPERTY(QColor localTimeWarningViewBackgroundColor READ LocalTimeWarningViewBackgroundColor
                   NOTIFY localTimeWarningViewBackgroundColorChanged)
    Q_PROPERTY(QColor contentTabsViewActiveTextColor READ ContentTabsViewActiveTextColor
                   NOTIFY contentTabsViewActiveTextColorChanged)
    Q_PROPERTY(QColor trackInfoViewTrackTitleTextColor READ TrackInfoViewTrackTitleTextColor
                   NOTIFY trackInfoViewTrackTitleTextColorChanged)
    Q_PROPERTY(QColor textLabelSmallColor READ TextLabelSmallColor NOTIFY textLabelSmallColorChanged)
    Q_PROPERTY(QColor textLabelLargeColor READ TextLabelLargeColor NOTIFY textLabelLargeColorChanged)
    Q_PROPERTY(QColor adViewTitleTextColor READ AdViewTitleTextColor NOTIFY adViewTitleTextColorChanged)
    Q_PROPERTY(QColor playlistViewButtonActiveBackground READ PlaylistViewButtonActiveBackground
                   NOTIFY playlistViewButtonActiveBackgroundChanged)
    Q_PROPERTY(QColor outlineButtonFontColor READ OutlineButtonFontColor NOTIFY outlineButtonFontColorChanged)
    Q_PROPERTY(QColor outlineButtonBackgroudnPressedColor READ OutlineButtonBackgroudnPressedColor
                   NOTIFY outlineButtonBackgroudnPressedColorChanged)
    Q_PROPERTY(QColor playableMusicTrackTitleTextColor READ PlayableMusicTrackTitleTextColor
                   NOTIFY playableMusicTrackTitleTextColorChanged)
    Q_PROPERTY(QColor backButtonWarningViewBackgroundColor READ BackButtonWarningViewBackgroundColor
                   NOTIFY backButtonWarningViewBackgroundColorChanged)
    Q_PROPERTY(QColor sideBarFontColor READ SideBarFontColor NOTIFY sideBarFontColorChanged)
    Q_PROPERTY(QColor musicPlaylistsTabsActiveTextColor READ MusicPlaylistsTabsActiveTextColor
                   NOTIFY musicPlaylistsTabsActiveTextColorChanged)
    Q_PROPERTY(QColor equalizerItemNameTextColor READ EqualizerItemNameTextColor
                   NOTIFY equalizerItemNameTextColorChanged)
    Q_PROPERTY(QColor iconColor READ IconColor NOTIFY iconColorChanged)
    Q_PROPERTY(QColor textInputPlaceholderColor READ TextInputPlaceholderColor
                   NOTIFY textInputPlaceholderColorChanged)
    Q_PROPERTY(QColor passwordInputPlaceholderColor READ PasswordInputPlaceholderColor
                   NOTIFY passwordInputPlaceholderColorChanged)
    Q_PROPERTY(QColor signUpSuccessViewCityTextColor READ SignUpSuccessViewCityTextColor
                   NOTIFY signUpSuccessViewCityTextColorChanged)
    Q_PROPERTY(QColor searchObjectViewPlaceholderTextColor READ SearchObjectViewPlaceholderTextColor
                   NOTIFY searchObjectViewPlaceholderTextColorChanged)
    Q_PROPERTY(QColor objectViewAddressTextColor READ ObjectViewAddressTextColor
                   NOTIFY objectViewAddressTextColorChanged)
    Q_PROPERTY(QColor noObjectsFoundResultsTextColor READ NoObjectsFoundResultsTextColor
                   NOTIFY noObjectsFoundResultsTextColorChanged)
    Q_PROPERTY(QColor textBodyMediumColor READ TextBodyMediumColor NOTIFY textBodyMediumColorChanged)
    Q_PROPERTY(QColor contentTabsViewTextColor READ ContentTabsViewTextColor NOTIFY contentTabsViewTextColorChanged)
    Q_PROPERTY(QColor playerControlViewTextColor READ PlayerControlViewTextColor
                   NOTIFY playerControlViewTextColorChanged)
    Q_PROPERTY(QColor trackInfoViewTrackSubtitleTextColor READ TrackInfoViewTrackSubtitleTextColor
                   NOTIFY trackInfoViewTrackSubtitleTextColorChanged)
    Q_PROPERTY(QColor textBodySmallColor READ TextBodySmallColor NOTIFY textBodySmallColorChanged)
    Q_PROPERTY(QColor adViewSubtitleTextColor READ AdViewSubtitleTextColor NOTIFY adViewSubtitleTextColorChanged)
    Q_PROPERTY(QColor playableMusicTrackSubtitleTextColor READ PlayableMusicTrackSubtitleTextColor
                   NOTIFY playableMusicTrackSubtitleTextColorChanged)
    Q_PROPERTY(QColor musicPlaylistsTabsInActiveTextColor READ MusicPlaylistsTabsInActiveTextColor
                   NOTIFY musicPlaylistsTabsInActiveTextColorChanged)
    Q_PROPERTY(QColor equalizerItemValueTextColor READ EqualizerItemValueTextColor
                   NOTIFY equalizerItemValueTextColorChanged)
    Q_PROPERTY(QColor screenSecondaryBackgroundColor READ ScreenSecondaryBackgroundColor
                   NOTIFY screenSecondaryBackgroundColorChanged)
    Q_PROPERTY(QColor textInputBackgroundColor READ TextInputBackgroundColor NOTIFY textInputBackgroundColorChanged)
    Q_PROPERTY(QColor passwordInputBackgroundColor READ PasswordInputBackgroundColor
                   NOTIFY passwordInputBackgroundColorChanged)
    Q_PROPERTY(QColor confirmationCodeInputBackgroundColor READ ConfirmationCodeInputBackgroundColor
                   NOTIFY confirmationCodeInputBackgroundColorChanged)
    Q_PROPERTY(QColor progressBarGrayColor READ ProgressBarGrayColor NOTIFY progressBarGrayColorChanged)
    Q_PROPERTY(QColor businessTypeViewSelectedBackgroundColor READ BusinessTypeViewSelectedBackgroundColor
                   NOTIFY businessTypeViewSelectedBackgroundColorChanged)
    Q_PROPERTY(QColor searchObjectViewBackgroundColor READ SearchObjectViewBackgroundColor
                   NOTIFY searchObjectViewBackgroundColorChanged)
    Q_PROPERTY(QColor objectViewSelectedBackgroundColor READ ObjectViewSelectedBackgroundColor
                   NOTIFY objectViewSelectedBackgroundColorChanged)
    Q_PROPERTY(QColor fullscreenPopupContentBackgroundColor READ FullscreenPopupContentBackgroundColor
                   NOTIFY fullscreenPopupContentBackgroundColorChanged)
    Q_PROPERTY(QColor playlistDetailsBackgroundColor READ PlaylistDetailsBackgroundColor
                   NOTIFY playlistDetailsBackgroundColorChanged)
    Q_PROPERTY(QColor playableMusicTrackPlayingBackgroundColor READ PlayableMusicTrackPlayingBackgroundColor
                   NOTIFY playableMusicTrackPlayingBackgroundColorChanged)
    Q_PROPERTY(QColor leftOrangeGradientColor READ LeftOrangeGradientColor CONSTANT)
    Q_PROPERTY(QColor progressBarLeftOrangeGradientColor READ ProgressBarLeftOrangeGradientColor CONSTANT)
    Q_PROPERTY(QColor localTimeWarningViewButtonLeftGradientColor READ LocalTimeWarningViewButtonLeftGradientColor
                   CONSTANT)
    Q_PROPERTY(QColor contentTabsViewIndicatorLeftOrangeGradientColor READ ContentTabsViewIndicatorLeftOrangeGradientColor
                   CONSTANT)
    Q_PROPERTY(QColor progressSliderLeftOrangeGradientColor READ ProgressSliderLeftOrangeGradientColor CONSTANT)
    Q_PROPERTY(QColor switchViewColorSelected READ SwitchViewColorSelected CONSTANT)
    Q_PROPERTY(QColor rightOrangeGradientColor READ RightOrangeGradientColor CONSTANT)
    // A primary button at rest; pressed or under the mouse it shows the orange gradient.
    Q_PROPERTY(QColor primaryButtonLeftGradientColor READ PrimaryButtonLeftGradientColor CONSTANT)
    Q_PROPERTY(QColor primaryButtonRightGradientColor READ PrimaryButtonRightGradientColor CONSTANT)
    Q_PROPERTY(QColor progressBarRightOrangeGradientColor READ ProgressBarRightOrangeGradientColor CONSTANT)
    Q_PROPERTY(QColor localTimeWarningViewButtonRightGradientColor READ LocalTimeWarningViewButtonRightGradientColor
                   CONSTANT)
    Q_PROPERTY(QColor contentTabsViewIndicatorRightOrangeGradientColor READ ContentTabsViewIndicatorRightOrangeGradientColor
                   CONSTANT)
    Q_PROPERTY(QColor progressSliderRightOrangeGradientColor READ ProgressSliderRightOrangeGradientColor CONSTANT)
    Q_PROPERTY(QColor textInputFocusedBordedColor READ TextInputFocusedBordedColor
                   NOTIFY textInputFocusedBordedColorChanged)
    Q_PROPERTY(QColor passwordInputFocusedBordedColor READ PasswordInputFocusedBordedColor
                   NOTIFY passwordInputFocusedBordedColorChanged)
    Q_PROPERTY(QColor confirmationCodeInputFocusedBordedColor READ ConfirmationCodeInputFocusedBordedColor
                   NOTIFY confirmationCodeInputFocusedBordedColorChanged)
    Q_PROPERTY(QColor musicStyleViewBorderColor READ MusicStyleViewBorderColor
                   NOTIFY musicStyleViewBorderColorChanged)
    Q_PROPERTY(QColor outlineButtonBorderColor READ OutlineButtonBorderColor NOTIFY outlineButtonBorderColorChanged)
    Q_PROPERTY(QColor textInputErrorBorderColor READ TextInputErrorBorderColor
                   NOTIFY textInputErrorBorderColorChanged)
    Q_PROPERTY(QColor passwordInputErrorBorderColor READ PasswordInputErrorBorderColor
                   NOTIFY passwordInputErrorBorderColorChanged)
    Q_PROPERTY(QColor confirmationCodeInputErrorBorderColor READ ConfirmationCodeInputErrorBorderColor
                   NOTIFY confirmationCodeInputErrorBorderColorChanged)
    Q_PROPERTY(QColor errorTextTextColor READ ErrorTextTextColor NOTIFY errorTextTextColorChanged)
    Q_PROPERTY(QColor textHeadlineSmallErrorColor READ TextHeadlineSmallErrorColor
                   NOTIFY textHeadlineSmallErrorColorChanged)
    Q_PROPERTY(QColor musicStyleViewSelectedTextColor READ MusicStyleViewSelectedTextColor
                   NOTIFY musicStyleViewSelectedTextColorChanged)
    Q_PROPERTY(QColor localTimeWarningViewTextColor READ LocalTimeWarningViewTextColor
                   NOTIFY localTimeWarningViewTextColorChanged)
    Q_PROPERTY(QColor switchViewIndicatorColor READ SwitchViewIndicatorColor NOTIFY switchViewIndicatorColorChanged)
    Q_PROPERTY(QColor outlineButtonFontPressedColor READ OutlineButtonFontPressedColor
                   NOTIFY outlineButtonFontPressedColorChanged)
    Q_PROPERTY(QColor backButtonWarningViewTextColor READ BackButtonWarningViewTextColor
                   NOTIFY backButtonWarningViewTextColorChanged)
    Q_PROPERTY(QColor tabBarTextColor READ TabBarTextColor NOTIFY tabBarTextColorChanged)
    Q_PROPERTY(QColor progressSliderGreyColor READ ProgressSliderGreyColor CONSTANT)
    Q_PROPERTY(QColor switchViewColor READ SwitchViewColor CONSTANT)
    Q_PROPERTY(QColor radioButtonInactiveColor READ RadioButtonInactiveColor CONSTANT)
    Q_PROPERTY(QColor iconPressedColor READ IconPressedColor NOTIFY iconPressedColorChanged)
    Q_PROPERTY(QColor screenBackgroundColor READ ScreenBackgroundColor NOTIFY screenBackgroundColorChanged)
    Q_PROPERTY(QColor businessTypeViewBackgroundColor READ BusinessTypeViewBackgroundColor
                   NOTIFY businessTypeViewBackgroundColorChanged)
    Q_PROPERTY(QColor musicStyleViewBackgroundColor READ MusicStyleViewBackgroundColor
                   NOTIFY musicStyleViewBackgroundColorChanged)
    Q_PROPERTY(QColor contentTabsViewIndicatorInactiveColor READ ContentTabsViewIndicatorInactiveColor
                   NOTIFY contentTabsViewIndicatorInactiveColorChanged)
    Q_PROPERTY(QColor bottomPopupBackgroundColor READ BottomPopupBackgroundColor
                   NOTIFY bottomPopupBackgroundColorChanged)
    Q_PROPERTY(QColor localTimeInfoViewContentBackgroundColor READ LocalTimeInfoViewContentBackgroundColor
                   NOTIFY localTimeInfoViewContentBackgroundColorChanged)
    Q_PROPERTY(QColor listInfoViewBackgroundColor READ ListInfoViewBackgroundColor
                   NOTIFY listInfoViewBackgroundColorChanged)
    Q_PROPERTY(QColor equalizerContentBackgroundColor READ EqualizerContentBackgroundColor
                   NOTIFY equalizerContentBackgroundColorChanged)
    Q_PROPERTY(QColor transparentBackgroundColor READ TransparentBackgroundColor CONSTANT)
    Q_PROPERTY(QColor bottomPopupTransparencyColor READ BottomPopupTransparencyColor CONSTANT)
    Q_PROPERTY(QColor fullscreenPopupBackgroundColor READ FullscreenPopupBackgroundColor CONSTANT)
    Q_PROPERTY(QColor primaryButtonNormalTextColor READ PrimaryButtonNormalTextColor
                   NOTIFY primaryButtonNormalTextColorChanged)
    Q_PROPERTY(QColor playlistDetailsNameColot READ PlaylistDetailsNameColot CONSTANT)
    Q_PROPERTY(QColor sideBarFontColorSelected READ SideBarFontColorSelected CONSTANT)
    Q_PROPERTY(QColor tetriaryButtonTextColor READ TetriaryButtonTextColor NOTIFY tetriaryButtonTextColorChanged)
    Q_PROPERTY(QColor bottomPopupButtonColor READ BottomPopupButtonColor NOTIFY bottomPopupButtonColorChanged)
    Q_PROPERTY(QColor attentionTextLinkColor READ AttentionTextLinkColor NOTIFY attentionTextLinkColorChanged)
    Q_PROPERTY(QColor tabBarSeparatorColor READ TabBarSeparatorColor NOTIFY tabBarSeparatorColorChanged)
    Q_PROPERTY(QColor separatorColor READ SeparatorColor NOTIFY separatorColorChanged)
    Q_PROPERTY(QColor sideBarSeparatorColor READ SideBarSeparatorColor NOTIFY sideBarSeparatorColorChanged)
    Q_PROPERTY(QColor tabBarBackgroundColor READ TabBarBackgroundColor NOTIFY tabBarBackgroundColorChanged)
    Q_PROPERTY(QColor sideBarBackgroundColor READ SideBarBackgroundColor NOTIFY sideBarBackgroundColorChanged)
    Q_PROPERTY(QColor confirmationCodeInputSuccessBorderColor READ ConfirmationCodeInputSuccessBorderColor
                   NOTIFY confirmationCodeInputSuccessBorderColorChanged)
    Q_PROPERTY(QColor tetriaryButtonPressedTextColor READ TetriaryButtonPressedTextColor
                   NOTIFY tetriaryButtonPressedTextColorChanged)
    Q_PROPERTY(QColor serversComboBoxBackgroundColor READ ServersComboBoxBackgroundColor
                   NOTIFY serversComboBoxBackgroundColorChanged)
    Q_PROPERTY(QColor attentionIconBackgroundColor READ AttentionIconBackgroundColor
                   NOTIFY attentionIconBackgroundColorChanged)
    Q_PROPERTY(QColor playlistDetailsTrackCountsColor READ PlaylistDetailsTrackCountsColor CONSTANT)
    Q_PROPERTY(QColor swithThemeLightThemeBackgroundColor READ SwithThemeLightThemeBackgroundColor CONSTANT)
    Q_PROPERTY(QColor swithThemeDarkThemeBackgroundColor READ SwithThemeDarkThemeBackgroundColor CONSTANT)
    Q_PROPERTY(QColor scheduleWidgetColorDaysList READ ScheduleWidgetColorDaysList CONSTANT)

    // Fonts: the documents take their family; the point sizes are values of their own.
    Q_PROPERTY(QFont headerTextFont READ HeaderTextFont CONSTANT)
    Q_PROPERTY(QFont confirmationCodeInputFont READ ConfirmationCodeInputFont CONSTANT)
    Q_PROPERTY(QFont subtitleTextFont READ SubtitleTextFont CONSTANT)
    Q_PROPERTY(QFont navBarTitleTextFont READ NavBarTitleTextFont CONSTANT)
    Q_PROPERTY(QFont businessTypeViewTextFont READ BusinessTypeViewTextFont CONSTANT)
    Q_PROPERTY(QFont musicStyleViewTextFont READ MusicStyleViewTextFont CONSTANT)
    Q_PROPERTY(QFont signUpSuccessViewCityTextFont READ SignUpSuccessViewCityTextFont CONSTANT)
    Q_PROPERTY(QFont tabBarTextFont READ TabBarTextFont CONSTANT)
    Q_PROPERTY(QFont textLabelSmallFont READ TextLabelSmallFont CONSTANT)
    Q_PROPERTY(QFont textBodyMediumFont READ TextBodyMediumFont CONSTANT)
    Q_PROPERTY(QFont logoTextFont READ LogoTextFont CONSTANT)
    Q_PROPERTY(QFont primaryButtonTextFont READ PrimaryButtonTextFont CONSTANT)
    Q_PROPERTY(QFont outlineButtonFont READ OutlineButtonFont CONSTANT)
    Q_PROPERTY(QFont textInputFont READ TextInputFont CONSTANT)
    Q_PROPERTY(QFont passwordInputFont READ PasswordInputFont CONSTANT)
    Q_PROPERTY(QFont searchObjectViewTextFont READ SearchObjectViewTextFont CONSTANT)
    Q_PROPERTY(QFont contentTabsViewFont READ ContentTabsViewFont CONSTANT)
    Q_PROPERTY(QFont playerControlViewFont READ PlayerControlViewFont CONSTANT)
    Q_PROPERTY(QFont playableMusicTrackSubtitleTextFont READ PlayableMusicTrackSubtitleTextFont CONSTANT)
    Q_PROPERTY(QFont tetriaryButtonTextFont READ TetriaryButtonTextFont CONSTANT)
    Q_PROPERTY(QFont errorTextFont READ ErrorTextFont CONSTANT)
    Q_PROPERTY(QFont serversComboBoxTextFont READ ServersComboBoxTextFont CONSTANT)
    Q_PROPERTY(QFont bottomPopupHeaderTextFont READ BottomPopupHeaderTextFont CONSTANT)
    Q_PROPERTY(QFont bottomPopupRowTextFont READ BottomPopupRowTextFont CONSTANT)
    Q_PROPERTY(QFont adViewTitleFont READ AdViewTitleFont CONSTANT)
    Q_PROPERTY(QFont adViewSubtitleFont READ AdViewSubtitleFont CONSTANT)
    Q_PROPERTY(QFont objectViewTextFont READ ObjectViewTextFont CONSTANT)
    Q_PROPERTY(QFont noObjectsFoundResultsFont READ NoObjectsFoundResultsFont CONSTANT)
    Q_PROPERTY(QFont noObjectsFoundNoObjectsFont READ NoObjectsFoundNoObjectsFont CONSTANT)
    Q_PROPERTY(QFont trackInfoViewTrackTitleFont READ TrackInfoViewTrackTitleFont CONSTANT)
    Q_PROPERTY(QFont trackInfoViewTrackSubtitleFont READ TrackInfoViewTrackSubtitleFont CONSTANT)
    Q_PROPERTY(QFont playableMusicTrackTitleTextFont READ PlayableMusicTrackTitleTextFont CONSTANT)
    Q_PROPERTY(QFont textHeadlinelSmallFont READ TextHeadlinelSmallFont CONSTANT)
    Q_PROPERTY(QFont textBodySmallFont READ TextBodySmallFont CONSTANT)
    Q_PROPERTY(QFont textLabelLargeFont READ TextLabelLargeFont CONSTANT)

    // Fixed sizes and values.
    Q_PROPERTY(int headerTextFontPointSize READ HeaderTextFontPointSize CONSTANT)
    Q_PROPERTY(int logoTextFontPointSize READ LogoTextFontPointSize CONSTANT)
    Q_PROPERTY(int navBarTitleTextFontPointSize READ NavBarTitleTextFontPointSize CONSTANT)
    Q_PROPERTY(int navBarHeight READ NavBarHeight CONSTANT)
    Q_PROPERTY(int textInputFontPointSize READ TextInputFontPointSize CONSTANT)
    Q_PROPERTY(int passwordInputFontPointSize READ PasswordInputFontPointSize CONSTANT)
    Q_PROPERTY(int confirmationCodeInputFontPointSize READ ConfirmationCodeInputFontPointSize CONSTANT)
    Q_PROPERTY(int errorTextTextFontPointSize READ ErrorTextTextFontPointSize CONSTANT)
    Q_PROPERTY(int serversComboBoxTextFontPointSize READ ServersComboBoxTextFontPointSize CONSTANT)
    Q_PROPERTY(int bottomPopupHeaderTextPointSize READ BottomPopupHeaderTextPointSize CONSTANT)
    Q_PROPERTY(int bottomPopupRowTextPointSize READ BottomPopupRowTextPointSize CONSTANT)
    Q_PROPERTY(int musicStyleViewTextFontPointSize READ MusicStyleViewTextFontPointSize CONSTANT)
    Q_PROPERTY(int signUpSuccessViewCityTextFontPointSize READ SignUpSuccessViewCityTextFontPointSize CONSTANT)
    Q_PROPERTY(int searchObjectViewTextFontPointSize READ SearchObjectViewTextFontPointSize CONSTANT)
    Q_PROPERTY(int objectViewTextFontPointSize READ ObjectViewTextFontPointSize CONSTANT)
    Q_PROPERTY(int noObjectsFoundResultsFontPointSize READ NoObjectsFoundResultsFontPointSize CONSTANT)
    Q_PROPERTY(int noObjectsFoundNoObjectsFontPointSize READ NoObjectsFoundNoObjectsFontPointSize CONSTANT)
    Q_PROPERTY(int tabBarTextFontPointSize READ TabBarTextFontPointSize CONSTANT)
    Q_PROPERTY(int tabBarHeight READ TabBarHeight CONSTANT)
    Q_PROPERTY(int localTimeWarningViewTextPointSize READ LocalTimeWarningViewTextPointSize CONSTANT)
    Q_PROPERTY(int localTimeWarningViewButtonTextPointSize READ LocalTimeWarningViewButtonTextPointSize CONSTANT)
    Q_PROPERTY(int contentTabsViewFontPointSize READ ContentTabsViewFontPointSize CONSTANT)
    Q_PROPERTY(int contentTabsViewHeight READ ContentTabsViewHeight CONSTANT)
    Q_PROPERTY(int playerControlViewFontPointSize READ PlayerControlViewFontPointSize CONSTANT)
    Q_PROPERTY(int trackInfoViewTrackTitleTextPointSize READ TrackInfoViewTrackTitleTextPointSize CONSTANT)
    Q_PROPERTY(int trackInfoViewTrackSubtitleTextPointSize READ TrackInfoViewTrackSubtitleTextPointSize CONSTANT)
    Q_PROPERTY(int textBodySmallPointSize READ TextBodySmallPointSize CONSTANT)
    Q_PROPERTY(int textLabelSmallPointSize READ TextLabelSmallPointSize CONSTANT)
    Q_PROPERTY(int textLabelLargePointSize READ TextLabelLargePointSize CONSTANT)
    Q_PROPERTY(int adViewTitleFontPointSize READ AdViewTitleFontPointSize CONSTANT)
    Q_PROPERTY(int adViewSubtitleFontPointSize READ AdViewSubtitleFontPointSize CONSTANT)
    Q_PROPERTY(int playableMusicTrackTitleTextFontPointSize READ PlayableMusicTrackTitleTextFontPointSize CONSTANT)
    Q_PROPERTY(int playableMusicTrackSubtitleTextFontPointSize READ PlayableMusicTrackSubtitleTextFontPointSize
                   CONSTANT)
    Q_PROPERTY(int backButtonWarningViewTextPointSize READ BackButtonWarningViewTextPointSize CONSTANT)
    Q_PROPERTY(int equalizerItemValueFontPointSize READ EqualizerItemValueFontPointSize CONSTANT)
    Q_PROPERTY(int equalizerItemNameFontPointSize READ EqualizerItemNameFontPointSize CONSTANT)
    Q_PROPERTY(int thresholdInPercentForPullToRefresh READ ThresholdInPercentForPullToRefresh CONSTANT)
    Q_PROPERTY(int fullscreenPreviousButtonSize READ FullscreenPreviousButtonSize CONSTANT)
    Q_PROPERTY(int fullscreenNextButtonSize READ FullscreenNextButtonSize CONSTANT)
    Q_PROPERTY(int fullscreenCloseButtonSize READ FullscreenCloseButtonSize CONSTANT)
    Q_PROPERTY(int likeStatusValueNone READ LikeStatusValueNone CONSTANT)
    Q_PROPERTY(int likeStatusValueDisliked READ LikeStatusValueDisliked CONSTANT)
    Q_PROPERTY(int likeStatusValueLiked READ LikeStatusValueLiked CONSTANT)

    // Sizes by device type.
    Q_PROPERTY(int subtitleTextFontPointSize READ SubtitleTextFontPointSize CONSTANT)
    Q_PROPERTY(int primaryButtonTextFontPointSize READ PrimaryButtonTextFontPointSize CONSTANT)
    Q_PROPERTY(int tetriaryButtonTextFontPointSize READ TetriaryButtonTextFontPointSize CONSTANT)
    Q_PROPERTY(int businessTypeViewTextFontPointSize READ BusinessTypeViewTextFontPointSize CONSTANT)
    Q_PROPERTY(int objectViewImageHeight READ ObjectViewImageHeight CONSTANT)
    Q_PROPERTY(int textBodyMediumPointSize READ TextBodyMediumPointSize CONSTANT)
    Q_PROPERTY(int textHeadlinelSmallPointSize READ TextHeadlinelSmallPointSize CONSTANT)
    Q_PROPERTY(float fullScreenPopupContentWidthPercent READ FullScreenPopupContentWidthPercent CONSTANT)
    Q_PROPERTY(int outlineButtonFontPointSize READ OutlineButtonFontPointSize CONSTANT)
    Q_PROPERTY(float sideBarScreenWidthPercent READ SideBarScreenWidthPercent CONSTANT)
    Q_PROPERTY(int countRowInGridView READ CountRowInGridView CONSTANT)
    Q_PROPERTY(int countRowInGridViewWithDetails READ CountRowInGridViewWithDetails CONSTANT)

    // Images: "qrc:/ui_kit/icons/..." addresses.
    Q_PROPERTY(QString passwordInputOpenedEyeIconSource READ PasswordInputOpenedEyeIconSource
                   NOTIFY passwordInputOpenedEyeIconSourceChanged)
    Q_PROPERTY(QString passwordInputClosedEyeIconSource READ PasswordInputClosedEyeIconSource
                   NOTIFY passwordInputClosedEyeIconSourceChanged)
    Q_PROPERTY(QString errorTextIconSource READ ErrorTextIconSource NOTIFY errorTextIconSourceChanged)
    Q_PROPERTY(QString backButtonIconSource READ BackButtonIconSource NOTIFY backButtonIconSourceChanged)
    Q_PROPERTY(QString backButtonReverseColorIconSource READ BackButtonReverseColorIconSource
                   NOTIFY backButtonReverseColorIconSourceChanged)
    Q_PROPERTY(QString checkIconSource READ CheckIconSource NOTIFY checkIconSourceChanged)
    Q_PROPERTY(QString serversComboBoxArrowIconSource READ ServersComboBoxArrowIconSource
                   NOTIFY serversComboBoxArrowIconSourceChanged)
    Q_PROPERTY(QString bottomPopupCheckIconSource READ BottomPopupCheckIconSource
                   NOTIFY bottomPopupCheckIconSourceChanged)
    Q_PROPERTY(QString BusinessTypeViewCheckIconSource READ BusinessTypeViewCheckIconSource
                   NOTIFY businessTypeViewCheckIconSourceChanged)
    Q_PROPERTY(QString signUpSuccessViewCheckImageSource READ SignUpSuccessViewCheckImageSource
                   NOTIFY signUpSuccessViewCheckImageSourceChanged)
    Q_PROPERTY(QString searchObjectViewLensImageSource READ SearchObjectViewLensImageSource
                   NOTIFY searchObjectViewLensImageSourceChanged)
    Q_PROPERTY(QString searchObjectViewCrossImageSource READ SearchObjectViewCrossImageSource
                   NOTIFY searchObjectViewCrossImageSourceChanged)
    Q_PROPERTY(QString objectViewCheckImageSource READ ObjectViewCheckImageSource
                   NOTIFY objectViewCheckImageSourceChanged)
    Q_PROPERTY(QString tabBarPlayerIconImageSource READ TabBarPlayerIconImageSource
                   NOTIFY tabBarPlayerIconImageSourceChanged)
    Q_PROPERTY(QString tabBarPlayerIconImageSourceSelected READ TabBarPlayerIconImageSourceSelected
                   NOTIFY tabBarPlayerIconImageSourceSelectedChanged)
    Q_PROPERTY(QString tabBarLicenseIconImageSource READ TabBarLicenseIconImageSource
                   NOTIFY tabBarLicenseIconImageSourceChanged)
    Q_PROPERTY(QString tabBarLicenseIconImageSourceSelected READ TabBarLicenseIconImageSourceSelected
                   NOTIFY tabBarLicenseIconImageSourceSelectedChanged)
    Q_PROPERTY(QString tabBarContentIconImageSource READ TabBarContentIconImageSource
                   NOTIFY tabBarContentIconImageSourceChanged)
    Q_PROPERTY(QString tabBarContentIconImageSourceSelected READ TabBarContentIconImageSourceSelected
                   NOTIFY tabBarContentIconImageSourceSelectedChanged)
    Q_PROPERTY(QString tabBarSettingsIconImageSource READ TabBarSettingsIconImageSource
                   NOTIFY tabBarSettingsIconImageSourceChanged)
    Q_PROPERTY(QString tabBarSettingsIconImageSourceSelected READ TabBarSettingsIconImageSourceSelected
                   NOTIFY tabBarSettingsIconImageSourceSelectedChanged)
    Q_PROPERTY(QString tabBarObjectsIconImageSource READ TabBarObjectsIconImageSource
                   NOTIFY tabBarObjectsIconImageSourceChanged)
    Q_PROPERTY(QString tabBarObjectsIconImageSourceSelected READ TabBarObjectsIconImageSourceSelected
                   NOTIFY tabBarObjectsIconImageSourceSelectedChanged)
    Q_PROPERTY(QString crossButtonImageSource READ CrossButtonImageSource NOTIFY crossButtonImageSourceChanged)
    Q_PROPERTY(QString crossButtonImageReverseSource READ CrossButtonImageReverseSource
                   NOTIFY crossButtonImageReverseSourceChanged)
    Q_PROPERTY(QString playerBottomButtonsViewScheduleIconSource READ PlayerBottomButtonsViewScheduleIconSource
                   NOTIFY playerBottomButtonsViewScheduleIconSourceChanged)
    Q_PROPERTY(QString playerBottomButtonsViewAdsListIconSource READ PlayerBottomButtonsViewAdsListIconSource
                   NOTIFY playerBottomButtonsViewAdsListIconSourceChanged)
    Q_PROPERTY(QString playerBottomButtonsViewShuffleIconSource READ PlayerBottomButtonsViewShuffleIconSource
                   NOTIFY playerBottomButtonsViewShuffleIconSourceChanged)
    Q_PROPERTY(QString playerBottomButtonsViewUpdateScheduleIconSource READ PlayerBottomButtonsViewUpdateScheduleIconSource
                   NOTIFY playerBottomButtonsViewUpdateScheduleIconSourceChanged)
    Q_PROPERTY(QString attentionIconImageSource READ AttentionIconImageSource
                   NOTIFY attentionIconImageSourceChanged)
    Q_PROPERTY(QString trashIconSource READ TrashIconSource NOTIFY trashIconSourceChanged)
    Q_PROPERTY(QString playlistViewBottonActiveIcon READ PlaylistViewBottonActiveIcon
                   NOTIFY playlistViewBottonActiveIconChanged)
    Q_PROPERTY(QString sideBarPlayIconSource READ SideBarPlayIconSource NOTIFY sideBarPlayIconSourceChanged)
    Q_PROPERTY(QString sideBarMusicIconSource READ SideBarMusicIconSource NOTIFY sideBarMusicIconSourceChanged)
    Q_PROPERTY(QString sideBarVideoIconSource READ SideBarVideoIconSource NOTIFY sideBarVideoIconSourceChanged)
    Q_PROPERTY(QString sideBarPhotoIconSource READ SideBarPhotoIconSource NOTIFY sideBarPhotoIconSourceChanged)
    Q_PROPERTY(QString sideBarObjectIconSource READ SideBarObjectIconSource NOTIFY sideBarObjectIconSourceChanged)
    Q_PROPERTY(QString sideBarLicenseIconSource READ SideBarLicenseIconSource
                   NOTIFY sideBarLicenseIconSourceChanged)
    Q_PROPERTY(QString sideBarSettingsIconSource READ SideBarSettingsIconSource
                   NOTIFY sideBarSettingsIconSourceChanged)
    Q_PROPERTY(QString sideBarLogoutIconSource READ SideBarLogoutIconSource NOTIFY sideBarLogoutIconSourceChanged)
    Q_PROPERTY(QString equalizerIconImageSource READ EqualizerIconImageSource
                   NOTIFY equalizerIconImageSourceChanged)
    Q_PROPERTY(QString logoImageSource READ LogoImageSource CONSTANT)
    Q_PROPERTY(QString objectPlaceholderImageSource READ ObjectPlaceholderImageSource CONSTANT)
    Q_PROPERTY(QString playerControlViewDislikeIconSource READ PlayerControlViewDislikeIconSource CONSTANT)
    Q_PROPERTY(QString playerControlViewDislikeFilledIconSource READ PlayerControlViewDislikeFilledIconSource
                   CONSTANT)
    Q_PROPERTY(QString playerControlViewPreviousIconSource READ PlayerControlViewPreviousIconSource
                   NOTIFY playerControlViewPreviousIconSourceChanged)
    Q_PROPERTY(QString playerControlViewPlayIconSource READ PlayerControlViewPlayIconSource CONSTANT)
    Q_PROPERTY(QString playerControlViewStopIconSource READ PlayerControlViewStopIconSource CONSTANT)
    Q_PROPERTY(QString playerControlViewNextIconSource READ PlayerControlViewNextIconSource
                   NOTIFY playerControlViewNextIconSourceChanged)
    Q_PROPERTY(QString playerControlViewLikeIconSource READ PlayerControlViewLikeIconSource CONSTANT)
    Q_PROPERTY(QString playerControlViewLikeFilledIconSource READ PlayerControlViewLikeFilledIconSource CONSTANT)
    Q_PROPERTY(QString trackInfoViewpPedefinedPlaylistImageSource READ TrackInfoViewpPedefinedPlaylistImageSource
                   CONSTANT)
    Q_PROPERTY(QString iconArrowImageSource READ IconArrowImageSource CONSTANT)
    Q_PROPERTY(QString donwloadIconImageSource READ DonwloadIconImageSource CONSTANT)
    Q_PROPERTY(QString logoutIconImageSource READ LogoutIconImageSource CONSTANT)
    Q_PROPERTY(QString adViewAudioAdIconSource READ AdViewAudioAdIconSource CONSTANT)
    Q_PROPERTY(QString adViewVideoAdIconSource READ AdViewVideoAdIconSource CONSTANT)
    Q_PROPERTY(QString playlistPlaceholderImageSource READ PlaylistPlaceholderImageSource CONSTANT)
    Q_PROPERTY(QString playlistViewBottonNonActiveIcon READ PlaylistViewBottonNonActiveIcon CONSTANT)
    Q_PROPERTY(QString playableMusicTrackDownloadedIconSource READ PlayableMusicTrackDownloadedIconSource CONSTANT)
    Q_PROPERTY(QString sideBarPlaySelectedIconSource READ SideBarPlaySelectedIconSource CONSTANT)
    Q_PROPERTY(QString sideBarMusicSelectedIconSource READ SideBarMusicSelectedIconSource CONSTANT)
    Q_PROPERTY(QString sideBarVideoSelectedIconSource READ SideBarVideoSelectedIconSource CONSTANT)
    Q_PROPERTY(QString sideBarPhotoSelectedIconSource READ SideBarPhotoSelectedIconSource CONSTANT)
    Q_PROPERTY(QString sideBarObjectSelectedIconSource READ SideBarObjectSelectedIconSource CONSTANT)
    Q_PROPERTY(QString sideBarLicenseSelectedIconSource READ SideBarLicenseSelectedIconSource CONSTANT)
    Q_PROPERTY(QString sideBarSettingsSelectedIconSource READ SideBarSettingsSelectedIconSource CONSTANT)
    Q_PROPERTY(QString sideBarLogoutSelectedIconSource READ SideBarLogoutSelectedIconSource CONSTANT)
    Q_PROPERTY(QString swithThemeLightThemeIconSource READ SwithThemeLightThemeIconSource CONSTANT)
    Q_PROPERTY(QString swithThemeDarkThemeIconSource READ SwithThemeDarkThemeIconSource CONSTANT)
    Q_PROPERTY(QString fullscreenPreviousButtonIconSource READ FullscreenPreviousButtonIconSource CONSTANT)
    Q_PROPERTY(QString fullscreenNextButtonIconSource READ FullscreenNextButtonIconSource CONSTANT)
    Q_PROPERTY(QString fullscreenCloseButtonIconSource READ FullscreenCloseButtonIconSource CONSTANT)
    Q_PROPERTY(QString shareLinkIconImageSource READ ShareLinkIconImageSource CONSTANT)

public:
    // The numbers double as indexes into the four-value lists of ByDevice, so renumbering an entry
    // hands devices each other's sizes. The enum is not registered with Q_ENUM, so documents
    // cannot use these names; they see the device through isSmatphone and the sizes that depend on
    // it. The fixed underlying type means that any int32_t can be cast to DeviceType, including
    // numbers with no name here.
    enum DeviceType : int32_t {
        // Zero matters twice: it is the starting device type, and its slot in a ByDevice list also
        // serves numbers outside 0 to 3.
        Smartphone = 0,
        Tablet = 1,
        // A list for ByDevice has the desktop value third, between the two kinds of tablet, which
        // is easy to get wrong when the values are written from small to large.
        Desktop = 2,
        // The highest value, and ByDevice uses it as its upper bound. A fifth device type needs
        // that bound moved and the array length raised from 4. The numeric order is not an order
        // of size: a test such as type >= Tablet would take in Desktop too.
        LargeTablet = 3,
    };

    // The constructor is private, so callers outside the class get the object from here. Theme and
    // device type live in that one object, so a change made through this pointer is seen by all
    // who hold it. The pointer is shared, and a caller must not delete it while documents may
    // still read from it.
    static UiKit* GetInstance();
    // Hands the instance to the documents of `engine` as "UiKit", with the tinted icons they use.
    void ServeTo(QQmlEngine* engine);

    // The property isDarkTheme has no WRITE, and this is neither a slot nor Q_INVOKABLE, so a
    // document cannot switch the theme by itself and needs C++ code to do it. The flag has to hold
    // the new value before the change signals go out: a binding on the same thread reads its
    // getter during the emit, and would otherwise pick up the old colour and keep it.
    void SetDarkTheme(bool dark);
    // READ side of isDarkTheme, for documents that choose something of their own by theme. Colours
    // and icons offered by this class need no such test, since their getters are what a binding
    // reads again after a switch.
    bool IsDarkTheme() const;
    // Call this before documents are loaded. The sizes by device type and isSmatphone are CONSTANT
    // properties, so QML has no signal to listen to and a binding that was already evaluated keeps
    // its value. With Tablet set after loading, an open document would still show the Smartphone
    // sizes while a document loaded later got the Tablet ones.
    void SetDeviceType(DeviceType type);
    // Documents read this as isSmatphone, and that spelling is what they must use, since QML finds
    // a property by its exact name. It separates Smartphone from the other device types; a
    // document that needs a finer choice gets it through the sizes.
    bool IsSmartphone() const;
    // Public, so code outside the class can make bindings read their values again without a change
    // of theme. It does not help with CONSTANT properties, which have no signal: fonts, fixed
    // sizes, sizes by device type and some of the colours and icons stay as first read. A signal
    // newly added to the class must be raised too, because NOTIFY merely names it.
    void EmitAllSignals();
    // A helper for C++ code: it is not Q_INVOKABLE, so documents get their fonts from the
    // properties. The weight is a plain int, to which the QFont::Weight names convert.
    QFont GetFont(const QString& family, const QString& style, int weight) const;

    // Colours.
    QColor HeaderTextColor() const;
    // The getters are const and return by value, so a document holds a copy. It keeps that copy
    // until the NOTIFY signal of the property makes the binding call the getter again.
    QColor SubtitleTextColor() const;
    // This one notifies, while logoImageSource is CONSTANT: the text of the logo can follow the
    // theme but the picture beside it cannot, so the picture has to suit both backgrounds.
    QColor LogoTextColor() const;
    QColor NavBarTitleTextColor() const;
    QColor TextInputTextColor() const;
    QColor PasswordInputTextColor() const;
    QColor ConfirmationCodeInputTextColor() const;
    // The confirmation code field has its placeholder colour here, next to its text colour; the
    // text and password fields have theirs further down, as TextInputPlaceholderColor and
    // PasswordInputPlaceholderColor.
    QColor ConfirmationCodeInputPlaceholderColor() const;
    QColor ServersComboBoxTextColor() const;
    QColor ThrobberColor() const;
    QColor BottomPopupTextColor() const;
    // Text for the business type view in both states: there is a separate selected background for
    // that view, but no selected text colour. The colour therefore has to be readable on
    // BusinessTypeViewBackgroundColor and on BusinessTypeViewSelectedBackgroundColor.
    QColor BusinessTypeViewTextColor() const;
    // Belongs to the unselected look of a music style, together with MusicStyleViewBorderColor and
    // MusicStyleViewBackgroundColor.
    QColor MusicStyleViewTextColor() const;
    // The selected look of a music style is spread over three getters: this background, the border
    // below and MusicStyleViewSelectedTextColor. Change them together, or the text may lose its
    // contrast with the background in one of the themes.
    QColor MusicStyleViewSelectedBackgroundColor() const;
    QColor MusicStyleViewSelectedBorderColor() const;
    QColor SearchObjectViewTextColor() const;
    // ObjectViewNameTextColor and ObjectViewAddressTextColor share a single font and point size,
    // objectViewTextFont and objectViewTextFontPointSize, so colour is what this class offers to
    // tell the two lines apart.
    QColor ObjectViewNameTextColor() const;
    QColor NoObjectsFoundNoObjectsTextColor() const;
    // Selected tab text notifies on a theme switch, unlike its side bar counterpart
    // SideBarFontColorSelected, which is CONSTANT. Giving the side bar a themed colour would first
    // need a signal for it.
    QColor TabBarTextColorSelected() const;
    QColor TextHeadlinelSmallColor() const;
    // The background and the text of this view can follow the theme, but the gradient of its
    // button is CONSTANT. A new background has to be checked against the same button colours in
    // both themes.
    QColor LocalTimeWarningViewBackgroundColor() const;
    // Counterpart of ContentTabsViewTextColor, which is for the tabs that are not active. Both
    // notify, so the difference between them can be kept in either theme.
    QColor ContentTabsViewActiveTextColor() const;
    QColor TrackInfoViewTrackTitleTextColor() const;
    QColor TextLabelSmallColor() const;
    QColor TextLabelLargeColor() const;
    QColor AdViewTitleTextColor() const;
    // The property name has no "Color" at its end, unlike the other colours, and its signal
    // follows suit as playlistViewButtonActiveBackgroundChanged. The value is an ordinary QColor.
    QColor PlaylistViewButtonActiveBackground() const;
    // The resting text colour of an outline button. OutlineButtonFontPressedColor replaces it when
    // pressed, together with the pressed background below, so both pairs must be legible.
    QColor OutlineButtonFontColor() const;
    // The spelling is shared by the property, this getter and the signal. Documents look the
    // property up by text at run time, so a rename that misses a document still compiles and shows
    // up as an undefined value there.
    QColor OutlineButtonBackgroudnPressedColor() const;
    QColor PlayableMusicTrackTitleTextColor() const;
    // Pairs with BackButtonWarningViewTextColor. The two notify separately, so a binding may run
    // on one while the other still shows the old theme; the pair is right again once both signals
    // have been handled.
    QColor BackButtonWarningViewBackgroundColor() const;
    // The colour of side bar entries that are not selected. It can change with the theme, while
    // the selected colour stays fixed and must stand out from it in both.
    QColor SideBarFontColor() const;
    // Used against MusicPlaylistsTabsInActiveTextColor, whose name has a capital A inside
    // "InActive"; the property keeps that capital, and QML lookup is case-sensitive.
    QColor MusicPlaylistsTabsActiveTextColor() const;
    QColor EqualizerItemNameTextColor() const;
    // General icon colour at rest, with IconPressedColor as its pressed state. Both notify, so a
    // control that is held down during a theme switch also gets its new colour.
    QColor IconColor() const;
    // Has to differ enough from TextInputTextColor for an empty field to look empty, and still be
    // legible on TextInputBackgroundColor, in each theme.
    QColor TextInputPlaceholderColor() const;
    QColor PasswordInputPlaceholderColor() const;
    QColor SignUpSuccessViewCityTextColor() const;
    QColor SearchObjectViewPlaceholderTextColor() const;
    QColor ObjectViewAddressTextColor() const;
    QColor NoObjectsFoundResultsTextColor() const;
    QColor TextBodyMediumColor() const;
    QColor ContentTabsViewTextColor() const;
    QColor PlayerControlViewTextColor() const;
    QColor TrackInfoViewTrackSubtitleTextColor() const;
    QColor TextBodySmallColor() const;
    QColor AdViewSubtitleTextColor() const;
    QColor PlayableMusicTrackSubtitleTextColor() const;
    QColor MusicPlaylistsTabsInActiveTextColor() const;
    QColor EqualizerItemValueTextColor() const;
    // A second background beside ScreenBackgroundColor. Since both can change with the theme, text
    // placed on either has to be checked on both.
    QColor ScreenSecondaryBackgroundColor() const;
    QColor TextInputBackgroundColor() const;
    QColor PasswordInputBackgroundColor() const;
    QColor ConfirmationCodeInputBackgroundColor() const;
    // Notifies, while the similar ProgressSliderGreyColor is CONSTANT. The two are not
    // interchangeable: a progress slider keeps its grey through a theme switch, and a progress bar
    // may get another.
    QColor ProgressBarGrayColor() const;
    // The text over this background is BusinessTypeViewTextColor, the same as when the entry is
    // not selected.
    QColor BusinessTypeViewSelectedBackgroundColor() const;
    QColor SearchObjectViewBackgroundColor() const;
    QColor ObjectViewSelectedBackgroundColor() const;
    // The panel inside a full-screen popup. It can follow the theme, while
    // FullscreenPopupBackgroundColor, the colour of the popup itself, is CONSTANT and has to work
    // around either panel.
    QColor FullscreenPopupContentBackgroundColor() const;
    // Can change with the theme, although the name and track count colours of the playlist
    // details, PlaylistDetailsNameColot and PlaylistDetailsTrackCountsColor, are CONSTANT. Both
    // theme values of this background must leave those two texts readable.
    QColor PlaylistDetailsBackgroundColor() const;
    // Marks the playing row. The title and subtitle of a track have no separate playing colours
    // here, so their usual ones must also be legible on this background.
    QColor PlayableMusicTrackPlayingBackgroundColor() const;
    // One end of the gradient of a primary button at rest, with the right end below. Both are
    // CONSTANT while the label colour, PrimaryButtonNormalTextColor, notifies, so a label in
    // either theme lies on the same gradient.
    QColor PrimaryButtonLeftGradientColor() const;
    QColor PrimaryButtonRightGradientColor() const;
    // First of the orange pairs. The general pair and the ones for the progress bar, the time
    // warning button, the tab indicator and the progress slider are separate properties, so a
    // control can be given another orange without touching the rest. They are CONSTANT: making one
    // depend on the theme takes a signal and NOTIFY in its property, or open documents keep the
    // old colour.
    QColor LeftOrangeGradientColor() const;
    QColor ProgressBarLeftOrangeGradientColor() const;
    QColor LocalTimeWarningViewButtonLeftGradientColor() const;
    // The left end of the active tab's indicator. The indicator of an inactive tab is one plain
    // colour, ContentTabsViewIndicatorInactiveColor, which unlike this pair can change with the
    // theme.
    QColor ContentTabsViewIndicatorLeftOrangeGradientColor() const;
    QColor ProgressSliderLeftOrangeGradientColor() const;
    // A switch that is on uses this, one that is off uses SwitchViewColor. Both are CONSTANT, but
    // the indicator colour, SwitchViewIndicatorColor, notifies, so each of its theme values has to
    // show up on both.
    QColor SwitchViewColorSelected() const;
    QColor RightOrangeGradientColor() const;
    QColor ProgressBarRightOrangeGradientColor() const;
    QColor LocalTimeWarningViewButtonRightGradientColor() const;
    QColor ContentTabsViewIndicatorRightOrangeGradientColor() const;
    QColor ProgressSliderRightOrangeGradientColor() const;
    // The input fields have a border colour per state. Text and password fields have focused and
    // error colours; the confirmation code field has a success colour as well, declared apart from
    // these as ConfirmationCodeInputSuccessBorderColor.
    QColor TextInputFocusedBordedColor() const;
    QColor PasswordInputFocusedBordedColor() const;
    QColor ConfirmationCodeInputFocusedBordedColor() const;
    // Border of a music style that is not selected; MusicStyleViewSelectedBorderColor takes over
    // on selection.
    QColor MusicStyleViewBorderColor() const;
    QColor OutlineButtonBorderColor() const;
    // Separate from ErrorTextTextColor, the colour of the message that goes with an error, so
    // changing one of the reds or its like does not carry over to the other by itself.
    QColor TextInputErrorBorderColor() const;
    QColor PasswordInputErrorBorderColor() const;
    QColor ConfirmationCodeInputErrorBorderColor() const;
    QColor ErrorTextTextColor() const;
    QColor TextHeadlineSmallErrorColor() const;
    // Lies on MusicStyleViewSelectedBackgroundColor, not on the plain background of the view, and
    // has to be chosen against that one.
    QColor MusicStyleViewSelectedTextColor() const;
    QColor LocalTimeWarningViewTextColor() const;
    // Notifies although both switch colours it moves over are CONSTANT.
    QColor SwitchViewIndicatorColor() const;
    QColor OutlineButtonFontPressedColor() const;
    QColor BackButtonWarningViewTextColor() const;
    // Text of the tabs that are not selected, shown on TabBarBackgroundColor beside
    // TabBarTextColorSelected. All three notify, so the whole bar can change at once.
    QColor TabBarTextColor() const;
    // CONSTANT, so one grey has to be visible on the screen backgrounds of both themes. The orange
    // ends of the same slider are CONSTANT too, which keeps the contrast between the two parts the
    // same after a switch.
    QColor ProgressSliderGreyColor() const;
    QColor SwitchViewColor() const;
    // There is no active counterpart for radio buttons in this class. Being CONSTANT, the value
    // has to suit both themes.
    QColor RadioButtonInactiveColor() const;
    QColor IconPressedColor() const;
    QColor ScreenBackgroundColor() const;
    QColor BusinessTypeViewBackgroundColor() const;
    QColor MusicStyleViewBackgroundColor() const;
    // Notifies, because it lies near backgrounds that change with the theme; the active indicator
    // relies on its fixed gradient instead.
    QColor ContentTabsViewIndicatorInactiveColor() const;
    // The panel of the bottom popup. BottomPopupTextColor and BottomPopupButtonColor are drawn
    // with it and notify as well, while BottomPopupTransparencyColor is CONSTANT.
    QColor BottomPopupBackgroundColor() const;
    QColor LocalTimeInfoViewContentBackgroundColor() const;
    QColor ListInfoViewBackgroundColor() const;
    QColor EqualizerContentBackgroundColor() const;
    // CONSTANT, as it has no theme to follow. Documents that want no background can bind to it
    // like to any other colour instead of needing a special case.
    QColor TransparentBackgroundColor() const;
    QColor BottomPopupTransparencyColor() const;
    QColor FullscreenPopupBackgroundColor() const;
    // The label of a primary button. Its gradient at rest and the orange one it shows when pressed
    // are both CONSTANT, so each theme's label colour must be legible on both gradients.
    QColor PrimaryButtonNormalTextColor() const;
    // The documents must spell this property playlistDetailsNameColot. It does not change with the
    // theme, even though the background of the playlist details can.
    QColor PlaylistDetailsNameColot() const;
    // CONSTANT like the selected side bar icons, so the text and the icon of a selected entry stay
    // matched through a theme switch. Theming one without the other would separate them.
    QColor SideBarFontColorSelected() const;
    // TetriaryButtonPressedTextColor is its pressed state. There is no background colour for this
    // kind of button in the class, so the label has to work on whatever it is placed on.
    QColor TetriaryButtonTextColor() const;
    QColor BottomPopupButtonColor() const;
    QColor AttentionTextLinkColor() const;
    // The tab bar, the side bar and everything else have separator colours of their own, because
    // the bars also have backgrounds of their own and a line that shows on one may vanish on
    // another.
    QColor TabBarSeparatorColor() const;
    QColor SeparatorColor() const;
    QColor SideBarSeparatorColor() const;
    QColor TabBarBackgroundColor() const;
    QColor SideBarBackgroundColor() const;
    // The third border state of the confirmation code field, next to focused and error. The three
    // should be distinct in both themes, since the border is what this class gives the field to
    // show its state.
    QColor ConfirmationCodeInputSuccessBorderColor() const;
    QColor TetriaryButtonPressedTextColor() const;
    QColor ServersComboBoxBackgroundColor() const;
    QColor AttentionIconBackgroundColor() const;
    QColor PlaylistDetailsTrackCountsColor() const;
    // This and the dark counterpart below are CONSTANT: they describe the two choices of the theme
    // switch, not the theme that is on, and so both can be shown side by side. Picking one of them
    // by the current theme would make the two choices look alike.
    QColor SwithThemeLightThemeBackgroundColor() const;
    QColor SwithThemeDarkThemeBackgroundColor() const;
    // A single colour, in spite of the "List" in its name. A document that indexes it or runs
    // through it gets no entries.
    QColor ScheduleWidgetColorDaysList() const;

    // Fonts.
    QFont HeaderTextFont() const;
    // The fonts are CONSTANT, so they have to be ready before a document first reads one; a font
    // replaced later does not reach open documents. This one goes with
    // confirmationCodeInputFontPointSize, and a size set in the QFont itself does not reach
    // documents that take the family alone.
    QFont ConfirmationCodeInputFont() const;
    // The size for this font, subtitleTextFontPointSize, depends on the device type, while the
    // size of the header font is the same on all of them. The gap between header and subtitle can
    // therefore differ by device.
    QFont SubtitleTextFont() const;
    QFont NavBarTitleTextFont() const;
    QFont BusinessTypeViewTextFont() const;
    QFont MusicStyleViewTextFont() const;
    QFont SignUpSuccessViewCityTextFont() const;
    QFont TabBarTextFont() const;
    // Size names do not follow one pattern: this font goes with textLabelSmallPointSize, without
    // "Font", whereas the tab bar font goes with tabBarTextFontPointSize. Look the size up by name
    // before binding.
    QFont TextLabelSmallFont() const;
    QFont TextBodyMediumFont() const;
    QFont LogoTextFont() const;
    // A primary button's label size is one of those chosen by device type, as are the sizes for
    // the outline and tetriary buttons.
    QFont PrimaryButtonTextFont() const;
    QFont OutlineButtonFont() const;
    QFont TextInputFont() const;
    QFont PasswordInputFont() const;
    QFont SearchObjectViewTextFont() const;
    QFont ContentTabsViewFont() const;
    QFont PlayerControlViewFont() const;
    QFont PlayableMusicTrackSubtitleTextFont() const;
    QFont TetriaryButtonTextFont() const;
    // Its size is errorTextTextFontPointSize, with "Text" twice, because the size is named after
    // the text of the error text element and the font is not.
    QFont ErrorTextFont() const;
    QFont ServersComboBoxTextFont() const;
    // The header and the rows of the bottom popup have separate fonts and separate sizes, so a
    // heavier header does not change the rows.
    QFont BottomPopupHeaderTextFont() const;
    QFont BottomPopupRowTextFont() const;
    QFont AdViewTitleFont() const;
    QFont AdViewSubtitleFont() const;
    // Serves both the name and the address of an object; the class has one size for them as well.
    // Changing it alters both lines.
    QFont ObjectViewTextFont() const;
    QFont NoObjectsFoundResultsFont() const;
    QFont NoObjectsFoundNoObjectsFont() const;
    QFont TrackInfoViewTrackTitleFont() const;
    QFont TrackInfoViewTrackSubtitleFont() const;
    QFont PlayableMusicTrackTitleTextFont() const;
    // The matching size varies with the device type, unlike that of TextBodySmallFont and
    // TextLabelLargeFont below, so a layout using these together has to allow for the headline
    // alone growing.
    QFont TextHeadlinelSmallFont() const;
    QFont TextBodySmallFont() const;
    QFont TextLabelLargeFont() const;

    // Fixed sizes and values.
    int HeaderTextFontPointSize() const;
    // The sizes in this group are whole numbers and CONSTANT. A document gets the same value on a
    // phone and on a desktop, so a size that should vary belongs in the group by device type, with
    // one value for each of the four types.
    int LogoTextFontPointSize() const;
    int NavBarTitleTextFontPointSize() const;
    // A height next to point sizes: the bar does not grow with its text, so raising
    // navBarTitleTextFontPointSize has to be checked against this number.
    int NavBarHeight() const;
    int TextInputFontPointSize() const;
    int PasswordInputFontPointSize() const;
    // Characters of the code are drawn at this size with confirmationCodeInputFont, separately
    // from the ordinary text field, so changing textInputFontPointSize leaves them alone.
    int ConfirmationCodeInputFontPointSize() const;
    int ErrorTextTextFontPointSize() const;
    int ServersComboBoxTextFontPointSize() const;
    int BottomPopupHeaderTextPointSize() const;
    int BottomPopupRowTextPointSize() const;
    int MusicStyleViewTextFontPointSize() const;
    int SignUpSuccessViewCityTextFontPointSize() const;
    int SearchObjectViewTextFontPointSize() const;
    int ObjectViewTextFontPointSize() const;
    int NoObjectsFoundResultsFontPointSize() const;
    int NoObjectsFoundNoObjectsFontPointSize() const;
    int TabBarTextFontPointSize() const;
    // Fixed for every device type, so the tab icons and text at tabBarTextFontPointSize have to
    // fit into it on all of them.
    int TabBarHeight() const;
    // The time warning view has sizes for its text and its button here but no font property of its
    // own, so a document has to take the family from another font. The same goes for
    // BackButtonWarningViewTextPointSize and the two equalizer sizes.
    int LocalTimeWarningViewTextPointSize() const;
    int LocalTimeWarningViewButtonTextPointSize() const;
    int ContentTabsViewFontPointSize() const;
    // Like the tab bar height, it is independent of the font size above and must leave room for
    // the text and the indicator.
    int ContentTabsViewHeight() const;
    int PlayerControlViewFontPointSize() const;
    int TrackInfoViewTrackTitleTextPointSize() const;
    int TrackInfoViewTrackSubtitleTextPointSize() const;
    // Fixed, while the medium body size depends on the device type. Keep it below the smallest of
    // the four medium values, or small text would be no smaller than medium text on some device.
    int TextBodySmallPointSize() const;
    int TextLabelSmallPointSize() const;
    int TextLabelLargePointSize() const;
    int AdViewTitleFontPointSize() const;
    int AdViewSubtitleFontPointSize() const;
    int PlayableMusicTrackTitleTextFontPointSize() const;
    int PlayableMusicTrackSubtitleTextFontPointSize() const;
    int BackButtonWarningViewTextPointSize() const;
    int EqualizerItemValueFontPointSize() const;
    int EqualizerItemNameFontPointSize() const;
    // An int, so the threshold is a number of whole percent: a fraction such as 0.3 would be cut
    // to 0 on return. The width percentages further down are floats and do not have this limit.
    int ThresholdInPercentForPullToRefresh() const;
    // One number for the button, with no separate width and height. The previous, next and close
    // buttons have a property each, so they can differ in size, and each has its icon address
    // among the images.
    int FullscreenPreviousButtonSize() const;
    int FullscreenNextButtonSize() const;
    int FullscreenCloseButtonSize() const;
    // The three like states are offered as properties so that documents can compare a status with
    // a name instead of a bare number. The three values have to differ from one another, or one
    // comparison would match two states, and they have to agree with the numbers the C++ side
    // reports.
    int LikeStatusValueNone() const;
    int LikeStatusValueDisliked() const;
    int LikeStatusValueLiked() const;

    // Sizes by device type.
    int SubtitleTextFontPointSize() const;
    // A list of four values in the order of DeviceType suits the getters of this group:
    // Smartphone, Tablet, Desktop, LargeTablet. Their properties are CONSTANT, so each document
    // settles on the value in force when it first reads it.
    int PrimaryButtonTextFontPointSize() const;
    int TetriaryButtonTextFontPointSize() const;
    int BusinessTypeViewTextFontPointSize() const;
    // Only the height of the picture depends on the device; the object's text size is fixed. On a
    // device with a larger picture the text therefore takes a smaller share of the entry.
    int ObjectViewImageHeight() const;
    int TextBodyMediumPointSize() const;
    int TextHeadlinelSmallPointSize() const;
    // A float, so for a ByDevice list the type should be float as well; with int values a share
    // such as 0.5 would become 0.
    float FullScreenPopupContentWidthPercent() const;
    int OutlineButtonFontPointSize() const;
    float SideBarScreenWidthPercent() const;
    // Two counts, because entries that show details need other room than plain ones. They are
    // chosen by device type and not by window size, so resizing a window on a desktop does not
    // change them.
    int CountRowInGridView() const;
    int CountRowInGridViewWithDetails() const;

    // Images.
    QString PasswordInputOpenedEyeIconSource() const;
    // One of a pair with the opened eye: a document swaps the address when the password is shown
    // or hidden. Both notify, so the one on display follows a theme switch whichever state the
    // field is in.
    QString PasswordInputClosedEyeIconSource() const;
    // The address starts with "qrc:/", the form QML understands; QFile and QPixmap want ":/"
    // instead. The compiler does not check that the resource exists, so a mistyped path shows up
    // at run time as an empty image and a warning.
    QString ErrorTextIconSource() const;
    QString BackButtonIconSource() const;
    // The back button for places where the normal icon would not stand out. It notifies too, since
    // what counts as the reverse colour can turn round with the theme.
    QString BackButtonReverseColorIconSource() const;
    QString CheckIconSource() const;
    QString ServersComboBoxArrowIconSource() const;
    QString BottomPopupCheckIconSource() const;
    // Here the property starts with a capital letter like the getter, while its signal starts with
    // a small one. Names are matched by case, so documents must use the property's own spelling.
    QString BusinessTypeViewCheckIconSource() const;
    QString SignUpSuccessViewCheckImageSource() const;
    QString SearchObjectViewLensImageSource() const;
    QString SearchObjectViewCrossImageSource() const;
    QString ObjectViewCheckImageSource() const;
    QString TabBarPlayerIconImageSource() const;
    // In the tab bar both the normal and the selected icon of an entry notify. Each tab has such a
    // pair, and a new tab needs both addresses, both signals and a text colour that fits the two
    // states.
    QString TabBarPlayerIconImageSourceSelected() const;
    QString TabBarLicenseIconImageSource() const;
    QString TabBarLicenseIconImageSourceSelected() const;
    QString TabBarContentIconImageSource() const;
    QString TabBarContentIconImageSourceSelected() const;
    QString TabBarSettingsIconImageSource() const;
    QString TabBarSettingsIconImageSourceSelected() const;
    QString TabBarObjectsIconImageSource() const;
    QString TabBarObjectsIconImageSourceSelected() const;
    QString CrossButtonImageSource() const;
    // The reverse icon is a separate address, not a tint applied by the document, so both cross
    // icons have to be supplied for each theme.
    QString CrossButtonImageReverseSource() const;
    QString PlayerBottomButtonsViewScheduleIconSource() const;
    QString PlayerBottomButtonsViewAdsListIconSource() const;
    // If the two themes need different pictures, their addresses must differ. An Image in QML does
    // not load again when its source is set to an equal address, even after the signal was raised.
    QString PlayerBottomButtonsViewShuffleIconSource() const;
    QString PlayerBottomButtonsViewUpdateScheduleIconSource() const;
    QString AttentionIconImageSource() const;
    QString TrashIconSource() const;
    // The active icon notifies and PlaylistViewBottonNonActiveIcon is CONSTANT. The active one
    // lies on PlaylistViewButtonActiveBackground, which can change with the theme, so the two have
    // to be changed together.
    QString PlaylistViewBottonActiveIcon() const;
    // Side bar icons at rest notify, while the selected versions further down are CONSTANT,
    // matching the text: SideBarFontColor notifies and SideBarFontColorSelected does not.
    QString SideBarPlayIconSource() const;
    QString SideBarMusicIconSource() const;
    QString SideBarVideoIconSource() const;
    QString SideBarPhotoIconSource() const;
    QString SideBarObjectIconSource() const;
    QString SideBarLicenseIconSource() const;
    QString SideBarSettingsIconSource() const;
    QString SideBarLogoutIconSource() const;
    QString EqualizerIconImageSource() const;
    QString LogoImageSource() const;
    // Shown where an object has no picture of its own. It is CONSTANT, so it has to suit both
    // themes.
    QString ObjectPlaceholderImageSource() const;
    // The like and dislike icons come in an outlined and a filled form, so a document picks one by
    // comparing the status with likeStatusValueLiked or likeStatusValueDisliked. All four are
    // CONSTANT and do not change with the theme.
    QString PlayerControlViewDislikeIconSource() const;
    QString PlayerControlViewDislikeFilledIconSource() const;
    // The previous and next icons notify, but the play and stop icons between them are CONSTANT.
    // Within one row of controls a theme switch can thus change the outer two and must leave the
    // middle one fitting.
    QString PlayerControlViewPreviousIconSource() const;
    QString PlayerControlViewPlayIconSource() const;
    QString PlayerControlViewStopIconSource() const;
    QString PlayerControlViewNextIconSource() const;
    QString PlayerControlViewLikeIconSource() const;
    QString PlayerControlViewLikeFilledIconSource() const;
    // The property is spelled the same way, trackInfoViewpPedefinedPlaylistImageSource, and
    // documents have to follow it letter by letter.
    QString TrackInfoViewpPedefinedPlaylistImageSource() const;
    QString IconArrowImageSource() const;
    QString DonwloadIconImageSource() const;
    QString LogoutIconImageSource() const;
    // The audio and the video icon are separate addresses so that a list of ads can choose by kind
    // of ad; neither follows the theme.
    QString AdViewAudioAdIconSource() const;
    QString AdViewVideoAdIconSource() const;
    QString PlaylistPlaceholderImageSource() const;
    QString PlaylistViewBottonNonActiveIcon() const;
    QString PlayableMusicTrackDownloadedIconSource() const;
    // The selected side bar icons are CONSTANT. Each belongs to an icon at rest with the same name
    // minus "Selected", and a new side bar entry needs both.
    QString SideBarPlaySelectedIconSource() const;
    QString SideBarMusicSelectedIconSource() const;
    QString SideBarVideoSelectedIconSource() const;
    QString SideBarPhotoSelectedIconSource() const;
    QString SideBarObjectSelectedIconSource() const;
    QString SideBarLicenseSelectedIconSource() const;
    QString SideBarSettingsSelectedIconSource() const;
    QString SideBarLogoutSelectedIconSource() const;
    // Like the two background colours of the theme switch, this icon and the dark one below stay
    // the same whichever theme is on, so both choices can be drawn at once.
    QString SwithThemeLightThemeIconSource() const;
    QString SwithThemeDarkThemeIconSource() const;
    // Its size comes from fullscreenPreviousButtonSize, and the next and close buttons are paired
    // in the same way.
    QString FullscreenPreviousButtonIconSource() const;
    QString FullscreenNextButtonIconSource() const;
    QString FullscreenCloseButtonIconSource() const;
    QString ShareLinkIconImageSource() const;

signals:
    // For documents that test isDarkTheme directly. Bindings to colours and icons do not listen to
    // it; they wait for the signals of their own properties.
    void isDarkThemeChanged();
    // The signals carry no value: a binding reacts by calling the getter again. Their bodies are
    // generated by moc from this section, so they must not be defined in the source file. A name
    // is the property's name followed by "Changed", and NOTIFY has to repeat it exactly.
    void headerTextColorChanged();
    void subtitleTextColorChanged();
    void logoTextColorChanged();
    void navBarTitleTextColorChanged();
    void textInputTextColorChanged();
    void passwordInputTextColorChanged();
    void confirmationCodeInputTextColorChanged();
    void confirmationCodeInputPlaceholderColorChanged();
    void serversComboBoxTextColorChanged();
    void throbberColorChanged();
    void bottomPopupTextColorChanged();
    void businessTypeViewTextColorChanged();
    void musicStyleViewTextColorChanged();
    void musicStyleViewSelectedBackgroundColorChanged();
    void musicStyleViewSelectedBorderColorChanged();
    void searchObjectViewTextColorChanged();
    void objectViewNameTextColorChanged();
    void noObjectsFoundNoObjectsTextColorChanged();
    void tabBarTextColorSelectedChanged();
    void textHeadlinelSmallColorChanged();
    void localTimeWarningViewBackgroundColorChanged();
    void contentTabsViewActiveTextColorChanged();
    void trackInfoViewTrackTitleTextColorChanged();
    void textLabelSmallColorChanged();
    void textLabelLargeColorChanged();
    void adViewTitleTextColorChanged();
    void playlistViewButtonActiveBackgroundChanged();
    void outlineButtonFontColorChanged();
    void outlineButtonBackgroudnPressedColorChanged();
    void playableMusicTrackTitleTextColorChanged();
    void backButtonWarningViewBackgroundColorChanged();
    void sideBarFontColorChanged();
    void musicPlaylistsTabsActiveTextColorChanged();
    void equalizerItemNameTextColorChanged();
    void iconColorChanged();
    void textInputPlaceholderColorChanged();
    void passwordInputPlaceholderColorChanged();
    void signUpSuccessViewCityTextColorChanged();
    void searchObjectViewPlaceholderTextColorChanged();
    void objectViewAddressTextColorChanged();
    void noObjectsFoundResultsTextColorChanged();
    void textBodyMediumColorChanged();
    void contentTabsViewTextColorChanged();
    void playerControlViewTextColorChanged();
    void trackInfoViewTrackSubtitleTextColorChanged();
    void textBodySmallColorChanged();
    void adViewSubtitleTextColorChanged();
    void playableMusicTrackSubtitleTextColorChanged();
    void musicPlaylistsTabsInActiveTextColorChanged();
    void equalizerItemValueTextColorChanged();
    void screenSecondaryBackgroundColorChanged();
    void textInputBackgroundColorChanged();
    void passwordInputBackgroundColorChanged();
    void confirmationCodeInputBackgroundColorChanged();
    void progressBarGrayColorChanged();
    void businessTypeViewSelectedBackgroundColorChanged();
    void searchObjectViewBackgroundColorChanged();
    void objectViewSelectedBackgroundColorChanged();
    void fullscreenPopupContentBackgroundColorChanged();
    void playlistDetailsBackgroundColorChanged();
    void playableMusicTrackPlayingBackgroundColorChanged();
    // Between the playing background and this signal the orange and primary button gradients of
    // the property list have no entry, as those colours are CONSTANT.
    void textInputFocusedBordedColorChanged();
    void passwordInputFocusedBordedColorChanged();
    void confirmationCodeInputFocusedBordedColorChanged();
    void musicStyleViewBorderColorChanged();
    void outlineButtonBorderColorChanged();
    void textInputErrorBorderColorChanged();
    void passwordInputErrorBorderColorChanged();
    void confirmationCodeInputErrorBorderColorChanged();
    void errorTextTextColorChanged();
    void textHeadlineSmallErrorColorChanged();
    void musicStyleViewSelectedTextColorChanged();
    void localTimeWarningViewTextColorChanged();
    void switchViewIndicatorColorChanged();
    void outlineButtonFontPressedColorChanged();
    void backButtonWarningViewTextColorChanged();
    void tabBarTextColorChanged();
    // The slider grey, the switch colour and the inactive radio button colour are absent before
    // this one for the same reason: they are CONSTANT.
    void iconPressedColorChanged();
    void screenBackgroundColorChanged();
    void businessTypeViewBackgroundColorChanged();
    void musicStyleViewBackgroundColorChanged();
    void contentTabsViewIndicatorInactiveColorChanged();
    void bottomPopupBackgroundColorChanged();
    void localTimeInfoViewContentBackgroundColorChanged();
    void listInfoViewBackgroundColorChanged();
    void equalizerContentBackgroundColorChanged();
    void primaryButtonNormalTextColorChanged();
    void tetriaryButtonTextColorChanged();
    void bottomPopupButtonColorChanged();
    void attentionTextLinkColorChanged();
    void tabBarSeparatorColorChanged();
    void separatorColorChanged();
    void sideBarSeparatorColorChanged();
    void tabBarBackgroundColorChanged();
    void sideBarBackgroundColorChanged();
    void confirmationCodeInputSuccessBorderColorChanged();
    void tetriaryButtonPressedTextColorChanged();
    void serversComboBoxBackgroundColorChanged();
    void attentionIconBackgroundColorChanged();
    // From here on the signals are for icon addresses. A binding to an icon needs its own signal
    // even when the colour around it has one, or a switch would leave a dark-theme icon on a light
    // background.
    void passwordInputOpenedEyeIconSourceChanged();
    void passwordInputClosedEyeIconSourceChanged();
    void errorTextIconSourceChanged();
    void backButtonIconSourceChanged();
    void backButtonReverseColorIconSourceChanged();
    void checkIconSourceChanged();
    void serversComboBoxArrowIconSourceChanged();
    void bottomPopupCheckIconSourceChanged();
    // Starts with a small letter although its property does not; the NOTIFY entry uses this
    // spelling.
    void businessTypeViewCheckIconSourceChanged();
    void signUpSuccessViewCheckImageSourceChanged();
    void searchObjectViewLensImageSourceChanged();
    void searchObjectViewCrossImageSourceChanged();
    void objectViewCheckImageSourceChanged();
    void tabBarPlayerIconImageSourceChanged();
    void tabBarPlayerIconImageSourceSelectedChanged();
    void tabBarLicenseIconImageSourceChanged();
    void tabBarLicenseIconImageSourceSelectedChanged();
    void tabBarContentIconImageSourceChanged();
    void tabBarContentIconImageSourceSelectedChanged();
    void tabBarSettingsIconImageSourceChanged();
    void tabBarSettingsIconImageSourceSelectedChanged();
    void tabBarObjectsIconImageSourceChanged();
    void tabBarObjectsIconImageSourceSelectedChanged();
    void crossButtonImageSourceChanged();
    void crossButtonImageReverseSourceChanged();
    void playerBottomButtonsViewScheduleIconSourceChanged();
    void playerBottomButtonsViewAdsListIconSourceChanged();
    void playerBottomButtonsViewShuffleIconSourceChanged();
    void playerBottomButtonsViewUpdateScheduleIconSourceChanged();
    void attentionIconImageSourceChanged();
    void trashIconSourceChanged();
    void playlistViewBottonActiveIconChanged();
    void sideBarPlayIconSourceChanged();
    void sideBarMusicIconSourceChanged();
    void sideBarVideoIconSourceChanged();
    void sideBarPhotoIconSourceChanged();
    void sideBarObjectIconSourceChanged();
    void sideBarLicenseIconSourceChanged();
    void sideBarSettingsIconSourceChanged();
    void sideBarLogoutIconSourceChanged();
    void equalizerIconImageSourceChanged();
    // Of the player controls just previous and next have signals, because the other icons of that
    // view are CONSTANT.
    void playerControlViewPreviousIconSourceChanged();
    void playerControlViewNextIconSourceChanged();

private:
    // Private so that no second object can be made outside the class. A second one would have a
    // theme flag and device type of its own, and documents bound to it would miss changes made to
    // the first.
    UiKit();

    // Both arguments have one type T, deduced from each, so they must match exactly: a QColor and
    // a string do not compile together. String literals have to be wrapped in QString first, since
    // a char array cannot be returned.
    template <typename T>
    T Themed(const T& dark, const T& light) const
    {
        // The dark value comes first. With the starting flag of true, Themed(a, b) gives a; after
        // a switch to light it gives b. Swapped arguments compile without complaint and turn the
        // themes round. The result is a copy, so temporaries can be passed in.
        return isDarkTheme ? dark : light;
    }

    // The array length is part of the type, so five values do not compile, but three do: the
    // fourth is then filled with zero, and LargeTablet would get size 0. A bare braced list does
    // not let T be deduced; name it, as in ByDevice<int>.
    template <typename T>
    T ByDevice(const std::array<T, 4>& values) const
    {
        // The type is the index: for the values 14, 16, 18, 17 a Desktop, number 2, gets 18 and a
        // LargeTablet, number 3, gets 17. A number such as 7 or -1, possible through a cast, would
        // reach outside the array, so the range is tested first and such a type gets the
        // Smartphone value, 14.
        return deviceType >= Smartphone && deviceType <= LargeTablet ? values[deviceType] : values[Smartphone];
    }

    // A static member, so it needs one definition in a source file. It is what makes theme and
    // device type common to all screens.
    static UiKit* sSingleton;

    // Until SetDeviceType is called, ByDevice gives the Smartphone values. The field is plain,
    // with no lock, so it should be set on the thread where the documents read it.
    DeviceType deviceType = Smartphone;
    // The theme is dark until set otherwise. The field shares its name with the QML property
    // without a clash, because Q_PROPERTY declares no C++ member. Changing it directly raises no
    // signal, and open documents would keep the colours of the former theme.
    bool isDarkTheme = true;
};

} // namespace UI
