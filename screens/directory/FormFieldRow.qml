pragma ComponentBehavior: Bound
import QtQuick
import Quorvel.Directory
import Quorvel.Components

// A titled text field bound to a view model through a FormFieldSettings: it shows the
// model's text and error flag and writes what the owner types back into the model.
CustomTextField {
    id: row

    required property FormFieldSettings settings
    required property QtObject target

    objectName: "field:" + row.settings.textKey
    title: row.settings.title
    placeholder: row.settings.placeholder
    isRequired: row.settings.isRequired
    keyboardType: row.settings.keyboardType
    equals: row.settings.equals
    text: row.target[row.settings.textKey] ?? ""
    callError: row.settings.errorKey.length > 0 ? row.target[row.settings.errorKey] === true : false

    onTextEdited: value => row.target[row.settings.textKey] = value
    onCallErrorEdited: value => {
        if (row.settings.errorKey.length > 0)
            row.target[row.settings.errorKey] = value
    }
}
