/*
 * Reads the controls' rectangles from the form file that PERFECT_STORED_LAYOUT names. One stream
 * reader passes from storedLayout() through geometries() to readRect(), each going on where the
 * last stopped; a file that cannot be opened or parsed ends the program in qFatal.
 */
#include "stored_layout.h"

#include <QFile>
#include <QHash>
#include <QXmlStreamReader>

namespace perfect {

namespace {

// Reads <rect><x>..</x><y>..</y><width>..</width><height>..</height></rect>.
QRect readRect(QXmlStreamReader& xml) {
    QRect rect;
    while (xml.readNextStartElement()) {
        const QString field = xml.name().toString();
        // Reading the text also consumes the end tag, so the loop finds the next sibling.
        const int value = xml.readElementText().toInt();
        if (field == u"x")
            rect.moveLeft(value);
        else if (field == u"y")
            rect.moveTop(value);
        else if (field == u"width")
            rect.setWidth(value);
        else if (field == u"height")
            rect.setHeight(value);
    }
    return rect;
}

// Every widget's stored geometry, by object name.
QHash<QString, QRect> geometries(QXmlStreamReader& xml) {
    QHash<QString, QRect> found;
    QString widget;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        // The name holds until the next widget opens, so a widget's geometry must precede its
        // children.
        if (xml.name() == u"widget")
            widget = xml.attributes().value(QStringLiteral("name")).toString();
        else if (xml.name() == u"property" &&
                 xml.attributes().value(QStringLiteral("name")) == u"geometry" &&
                 xml.readNextStartElement() && xml.name() == u"rect")
            found[widget] = readRect(xml);
    }
    if (xml.hasError())
        qFatal("%s: %s", PERFECT_STORED_LAYOUT, qPrintable(xml.errorString()));
    return found;
}

} // namespace

StoredLayout storedLayout() {
    QFile file(QStringLiteral(PERFECT_STORED_LAYOUT));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", PERFECT_STORED_LAYOUT);
    QXmlStreamReader xml(&file);
    const QHash<QString, QRect> stored = geometries(xml);
    StoredLayout layout{stored["Edit1"], stored["Button1"], stored["Memo2"], stored["Label1"], {}};
    // A name not found gives a null rectangle, which adds nothing to the union.
    for (const char* control : {"Label1", "Memo1", "Memo2", "Button1", "Edit1"})
        layout.controls |= stored[control];
    return layout;
}

} // namespace perfect
