// SPDX-License-Identifier: MIT
import QtQuick

// A dialog content made from a document, as the alert form is.
Rectangle {
    required property QtObject dataContext
    objectName: "Form"
    implicitHeight: 40
    color: "transparent"
}
