import QtQuick 2.15
import "../controls"

// One track row of the music and video track lists.
Column {
    width: parent ? parent.width : 0

    TextBodyMedium {
        x: 16
        width: parent.width - 32
        text: model.name
        color: UiKit.textLabelSmallColor
        wrapMode: Text.NoWrap
        elide: Text.ElideRight
    }

    TextLabelSmall {
        x: 16
        width: parent.width - 32
        text: model.author
        color: UiKit.textBodyMediumColor
        wrapMode: Text.NoWrap
        elide: Text.ElideRight
    }
}
