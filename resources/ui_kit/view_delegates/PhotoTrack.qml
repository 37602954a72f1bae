import QtQuick 2.15

// One photo of a photo playlist as a grid cell.
RoundedImage {
    radius: height / 8
    source: model.imageUrl
    placeholderSource: UiKit.playlistPlaceholderImageSource
}
