#pragma once

#include "core/data_types/BusinessType.h"
#include "core/data_types/CataloguePlaylist.h"
#include "core/data_types/CatalogueTrack.h"
#include "core/data_types/LikeAction.h"
#include "core/data_types/LikeStatus.h"
#include "core/data_types/MusicStyle.h"
#include "core/data_types/NetworkError.h"
#include "core/data_types/PlaybackConfiguration.h"
#include "core/data_types/PlaybackObject.h"
#include "core/data_types/PlaylistContentType.h"
#include "core/data_types/PlaylistsSettings.h"
#include "core/data_types/RecommendedPlaylist.h"
#include "core/data_types/Server.h"
#include "core/networking/HostChecker.h"
#include "core/statistics/Report.h"

#include <QByteArray>
#include <QJsonValue>
#include <QNetworkRequest>
#include <QString>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class QNetworkAccessManager;
class QNetworkReply;

namespace Core {
class ObjectExportedErrorListener;
class UnauthorizedErrorListener;
} // namespace Core

namespace Core::Networking {

// The client of the service's REST API on one regional server. Every request takes a success
// and an error callback and returns at once; one of them is called later from the event loop
// (on a connection without a server, the error callback is called before the request returns).
// Each request has a network manager of its own, deleted after its reply. A reply that arrives
// after its connection is destroyed calls nothing. Either callback may be empty.
// A request of the signed-in object is sent only with a token: without one its error callback
// is called before it returns, with CreateNoTokenError.
class ServerConnection {
public:
    using ErrorCallback = std::function<void(std::shared_ptr<Core::DataTypes::NetworkError>)>;
    using DoneCallback = std::function<void()>;

    ServerConnection();
    explicit ServerConnection(const Core::DataTypes::Auth::Server& server);
    ServerConnection(const Core::DataTypes::Auth::Server& server,
                     const Core::DataTypes::Auth::PlaybackObject& object, const std::string& token);
    virtual ~ServerConnection();
    ServerConnection(const ServerConnection&) = delete;
    ServerConnection& operator=(const ServerConnection&) = delete;

    // The service's list of its regional servers, from the server-list endpoint on the service's
    // own host (a build setting; in a test build a non-empty PLAYER_SERVER_LIST_HOST in the
    // environment replaces it). A reply that is not an object with a "servers" array is an error, so that a
    // page of a captive portal never passes for an empty list.
    static void Servers(
        std::function<void(std::vector<std::shared_ptr<Core::DataTypes::Auth::Server>>)> onSuccess,
        ErrorCallback onError, bool englishLanguage, bool plainHttp);

    // A connection of a signed-in object lacks its token only while the credential store cannot
    // give it (locked, or not running yet).
    static std::shared_ptr<Core::DataTypes::NetworkError> CreateNoTokenError();

    std::shared_ptr<Core::DataTypes::Auth::Server> GetServer() const;
    // The code of the playback object that the requests built from now on go to.
    const std::string& GetObjectCode() const;
    void SetPlaybackObjectAndToken(const Core::DataTypes::Auth::PlaybackObject& object,
                                   const std::string& token);
    void SetUnathorizedErrorListener(Core::UnauthorizedErrorListener* listener);
    void SetObjectExportedErrorListener(Core::ObjectExportedErrorListener* listener);
    // The replies to the requests sent so far call nothing, as if the connection were gone.
    void AbandonRepliesInFlight();

    // Available means only that the server's host name resolves; overlapping checks each
    // call one of their own callbacks.
    void CheckServerAvailable(std::function<void()> onAvailable, std::function<void()> onUnavailable);

    // Before sign-in.
    void SendConfirmationCode(const std::string& phone, std::function<void(std::string)> onSuccess,
                              ErrorCallback onError);
    void BusinessTypes(
        std::function<void(std::vector<std::shared_ptr<Core::DataTypes::Auth::BusinessType>>)> onSuccess,
        ErrorCallback onError);
    void MusicStyles(
        std::function<void(std::vector<std::shared_ptr<Core::DataTypes::Auth::MusicStyle>>)> onSuccess,
        ErrorCallback onError);
    void PlaybackObjects(
        std::string login, std::string password,
        std::function<void(std::vector<std::shared_ptr<Core::DataTypes::Auth::PlaybackObject>>)> onSuccess,
        ErrorCallback onError);
    void SignIn(std::string login, std::string password, Core::DataTypes::Auth::PlaybackObject object,
                std::function<void(std::string)> onSuccess, ErrorCallback onError);
    void SignUp(const std::string& phone, const std::string& city,
                std::function<void(std::shared_ptr<Core::DataTypes::Auth::PlaybackObject>, std::string)> onSuccess,
                ErrorCallback onError);

    // Of the signed-in playback object.
    void PlaybackConfigurationVersion(std::function<void(long)> onSuccess, ErrorCallback onError);
    void GetPlaybackConfiguration(
        std::function<void(std::shared_ptr<Core::DataTypes::Playback::PlaybackConfiguration>)> onSuccess,
        ErrorCallback onError);
    void SendPlayerVersion(std::string version, std::string os, std::string platformInfo,
                           DoneCallback onSuccess, ErrorCallback onError);
    void RecommendedPlaylists(
        const Core::DataTypes::Auth::BusinessType& businessType,
        const Core::DataTypes::Auth::MusicStyle& musicStyle,
        std::function<void(std::vector<std::shared_ptr<Core::DataTypes::Playlists::RecommendedPlaylist>>)> onSuccess,
        ErrorCallback onError);
    void SetBusinessType(const Core::DataTypes::Auth::BusinessType& businessType,
                         DoneCallback onSuccess, ErrorCallback onError);
    void SetMusicStyles(std::vector<std::shared_ptr<Core::DataTypes::Auth::MusicStyle>> musicStyles,
                        DoneCallback onSuccess, ErrorCallback onError);
    void Playlists(
        const Core::DataTypes::Playlists::PlaylistContentType& section,
        std::function<void(std::vector<std::shared_ptr<Core::DataTypes::Playlists::Playlist>>)> onSuccess,
        ErrorCallback onError);
    void TracksOfPlaylist(
        const Core::DataTypes::Playlists::PlaylistContentType& section,
        const Core::DataTypes::Playlists::Playlist& playlist,
        std::function<void(std::shared_ptr<std::vector<Core::DataTypes::Playlists::Track>>)> onSuccess,
        ErrorCallback onError);
    void LoadPlaylistsSettings(
        std::function<void(std::shared_ptr<Core::DataTypes::Playlists::PlaylistsSettings>)> onSuccess,
        ErrorCallback onError);
    void SetPlaylistAsActive(const Core::DataTypes::Playlists::PlaylistContentType& section,
                             const Core::DataTypes::Playlists::Playlist& playlist,
                             DoneCallback onSuccess, ErrorCallback onError);
    void SetPlaylistAsActiveForPeriods(const Core::DataTypes::Playlists::PlaylistContentType& section,
                                       const Core::DataTypes::Playlists::Playlist& playlist,
                                       bool morning, bool day, bool evening, bool night,
                                       DoneCallback onSuccess, ErrorCallback onError);
    void DeactivatePlaylist(const Core::DataTypes::Playlists::PlaylistContentType& section,
                            const Core::DataTypes::Playlists::Playlist& playlist,
                            DoneCallback onSuccess, ErrorCallback onError);
    void LoadCertificate(std::function<void(std::string)> onSuccess, ErrorCallback onError);
    void SendStatistics(const std::vector<Core::Statistics::Report>& reports,
                        DoneCallback onSuccess, ErrorCallback onError);
    void SendLikeAction(long trackId, Core::LikeAction action,
                        std::function<void(Core::DataTypes::Playback::LikeStatus)> onSuccess,
                        ErrorCallback onError);
    void SignOut(DoneCallback onSuccess, ErrorCallback onError);
    void DeleteAccount(DoneCallback onSuccess, ErrorCallback onError);

private:
    enum class Method { Get, Post };
    // Form fields in the order they are sent.
    using FormFields = std::vector<std::pair<std::string, std::string>>;
    // Turns the body of a successful reply into the request's result and hands it on.
    using ReplyReader = std::function<void(const QString& body)>;
    // A top-level key that a successful reply must carry for its reader to make sense.
    struct RequiredValue {
        QString key;
        QJsonValue::Type type;
    };

    QNetworkRequest CreateRequestForUrl(std::string path) const;
    QNetworkRequest CreateAuthorizedRequestForUrl(std::string path) const;
    void AddLangPostParam(FormFields& form) const;
    std::string LangGetParam() const;
    std::string CurrentTimeStampUrlParam() const;
    QNetworkAccessManager* CreateNetworkAccessManager();
    static QString ServerListHost();
    std::shared_ptr<Core::DataTypes::NetworkError> CreateServerIsNotSetError() const;
    std::shared_ptr<Core::DataTypes::NetworkError> NetworkErrorFromReply(QNetworkReply* reply,
                                                                         QString body) const;
    QString ErrorMessageFromCode(int code) const;
    // A JSON error when a successful reply lacks a required value (a string must not be empty).
    static std::shared_ptr<Core::DataTypes::NetworkError> MissingPayloadError(
        const QString& body, const std::vector<RequiredValue>& required);

    std::string CatalogueUrlPath(const Core::DataTypes::Playlists::PlaylistContentType& section,
                                 const Core::DataTypes::Playlists::Playlist& playlist) const;
    void Send(Method method, QNetworkRequest request, QByteArray body, ReplyReader onReply,
              ErrorCallback onError, std::vector<RequiredValue> required = {});

    std::string objectCode;
    std::string token;
    std::shared_ptr<Core::DataTypes::Auth::Server> server;
    Core::UnauthorizedErrorListener* unauthorizedErrorListener = nullptr;
    Core::ObjectExportedErrorListener* objectExportedErrorListener = nullptr;
    HostChecker hostChecker;
    // Replies in flight hold a weak reference; once it has expired they call nothing.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

} // namespace Core::Networking
