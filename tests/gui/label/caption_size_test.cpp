// The label's size for a caption, numbers measured from the widths of their digits, against what
// QLabel::adjustSize gives: in every kind of font at hand (sans, serif, monospaced, condensed, one
// without digits of its own), at sizes that put digits on fractions of a pixel.
#include "platform/widgets/label/caption_size.h"

#include <QLabel>
#include <QTest>

namespace perfect {

namespace {

QFont font_of(const QString& family, qreal points) {
    QFont font(family);
    font.setPointSizeF(points);
    return font;
}

QSize as_qlabel(const QString& caption, const QFont& font) {
    QLabel label(caption);
    label.setFont(font);
    label.adjustSize();
    return label.size();
}

} // namespace

class CaptionSizeTest : public QObject {
    Q_OBJECT

private slots:
    void sizedAsQLabel_data();
    void sizedAsQLabel();
    void measuresAnewInAnotherFont();
};

void CaptionSizeTest::sizedAsQLabel_data() {
    QTest::addColumn<QString>("family");
    QTest::addColumn<qreal>("points");
    QTest::addColumn<QString>("caption");
    const QStringList families = {"DejaVu Sans Condensed",
                                  "DejaVu Serif",
                                  "DejaVu Sans Mono",
                                  "Nimbus Sans",
                                  "P052",
                                  "URW Gothic",
                                  "D050000L"};
    const QStringList captions = {"1",       "7",          "11",     "111", "0123456789", "8128",
                                  "1000000", "2147483647", "Label1", "-5",  "12a"};
    for (const QString& family : families)
        for (const qreal points : {8.25, 11.0, 17.0})
            for (const QString& caption : captions)
                QTest::addRow("%s %g pt, %s", qPrintable(family), points, qPrintable(caption))
                    << family << points << caption;
}

// The same size at the first caption, which takes the digits' widths, and at the next.
void CaptionSizeTest::sizedAsQLabel() {
    QFETCH(QString, family);
    QFETCH(qreal, points);
    QFETCH(QString, caption);
    const QFont font = font_of(family, points);
    CaptionSize size;
    QCOMPARE(size(caption, font), as_qlabel(caption, font));
    QCOMPARE(size(caption, font), as_qlabel(caption, font));
}

// Widths taken in one font are not used in another.
void CaptionSizeTest::measuresAnewInAnotherFont() {
    const QString caption = QStringLiteral("2147483647");
    CaptionSize size;
    for (const QFont& font :
         {font_of("DejaVu Sans Condensed", 8.25), font_of("DejaVu Sans Mono", 17),
          font_of("DejaVu Sans Condensed", 8.25)})
        QCOMPARE(size(caption, font), as_qlabel(caption, font));
}

} // namespace perfect

QTEST_MAIN(perfect::CaptionSizeTest)

#include "caption_size_test.moc"
