// The theme's icons, made at build time from the 32x32 MAINICON: every pixel is the source's
// colour averaged over the square that the pixel covers, so whole multiples of the source size
// repeat its pixels exactly (no blur) and the in-between sizes stay sharp-edged. The 16x16 one
// is the icon drawn again for that size, pixel for pixel.
#include <QImage>
#include <QTest>

#include <cmath>

namespace perfect {

namespace {

// The source's colour over the square [x0, x1) x [y0, y1), in source pixels, weighted by area.
QColor areaAverage(const QImage& source, double x0, double y0, double x1, double y1) {
    double red = 0, green = 0, blue = 0, area = 0;
    for (int y = int(y0); y < int(std::ceil(y1)); ++y)
        for (int x = int(x0); x < int(std::ceil(x1)); ++x) {
            const double weight = (std::min(x1, x + 1.0) - std::max(x0, double(x))) *
                                  (std::min(y1, y + 1.0) - std::max(y0, double(y)));
            const QColor colour = source.pixelColor(x, y);
            red += weight * colour.red();
            green += weight * colour.green();
            blue += weight * colour.blue();
            area += weight;
        }
    return QColor(qRound(red / area), qRound(green / area), qRound(blue / area));
}

int difference(QColor a, QColor b) {
    return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                     std::abs(a.blue() - b.blue())});
}

} // namespace

class IconsTest : public QObject {
    Q_OBJECT

private slots:
    void sizes_data();
    void sizes();
};

void IconsTest::sizes_data() {
    QTest::addColumn<int>("size");
    QTest::addColumn<QString>("sourcePath");
    QTest::addColumn<int>("tolerance"); // for rounding, in levels of 255
    const QString mainIcon = QStringLiteral(PERFECT_MAINICON);
    QTest::newRow("16, drawn for it") << 16 << QStringLiteral(PERFECT_SMALL_ICON) << 0;
    QTest::newRow("32, as it is") << 32 << mainIcon << 0;
    QTest::newRow("48, averaged") << 48 << mainIcon << 1;
    QTest::newRow("64, nearest") << 64 << mainIcon << 0;
    QTest::newRow("128, nearest") << 128 << mainIcon << 0;
    QTest::newRow("256, nearest") << 256 << mainIcon << 0;
}

void IconsTest::sizes() {
    QFETCH(int, size);
    QFETCH(QString, sourcePath);
    QFETCH(int, tolerance);
    const QImage source(sourcePath);
    QVERIFY(!source.isNull());
    QVERIFY(!source.hasAlphaChannel()); // else the average below would have to weigh alpha
    const QImage icon(
        QStringLiteral(PERFECT_ICON_DIR "/%1x%1/apps/" PERFECT_APP_ID ".png").arg(size));
    QCOMPARE(icon.size(), QSize(size, size));
    const double scale = double(source.width()) / size;
    int worst = 0;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const QColor expected =
                areaAverage(source, x * scale, y * scale, (x + 1) * scale, (y + 1) * scale);
            worst = std::max(worst, difference(icon.pixelColor(x, y), expected));
            QVERIFY2(icon.pixelColor(x, y).alpha() == 255, "a transparent pixel");
        }
    QVERIFY2(worst <= tolerance, qPrintable(QStringLiteral("off by %1").arg(worst)));
}

} // namespace perfect

QTEST_APPLESS_MAIN(perfect::IconsTest)
#include "icons_test.moc"
