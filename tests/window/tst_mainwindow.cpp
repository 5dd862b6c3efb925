// The main window: first start, stored geometry, resizing, closing, the
// design, and an engine that cannot be created.
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryFile>
#include <QTimer>
#include <unistd.h>

#include "WindowFixture.h"
#include "window/ScratchBox.h"
#include "window/startup.h"

using Stored = QMap<QString, QString>;

class MainWindowTest : public QObject {
    Q_OBJECT
private slots:
    void init() { m_fixture.reset(); }
    void cleanup() { m_fixture.reset(); }

    void firstStart();
    void storedGeometry_data();
    void storedGeometry();
    void outlandishStoredSizes_data();
    void outlandishStoredSizes();
    void sizesTooSmallGiveTheDefault_data();
    void sizesTooSmallGiveTheDefault();
    void resizeThresholds_data();
    void resizeThresholds();
    void shrinkingKeepsLastSizes();
    void closeStoresGeometry();
    void closeWhileMinimisedStoresNothing();
    void closeWhileMaximisedStoresMaximised();
    void design();
    void engineCannotBeCreated();
    void startFailureIsReported();

private:
    void verifyCentred(const frmQuenlo& form);
    WindowFixture m_fixture;
};

void MainWindowTest::verifyCentred(const frmQuenlo& form)
{
    const QRect screen = form.screen()->geometry();
    const QRect frame = form.frameGeometry();
    QVERIFY2(qAbs(2 * (frame.left() - screen.left()) + frame.width() - screen.width()) <= 1, "not centred across");
    QVERIFY2(qAbs(2 * (frame.top() - screen.top()) + frame.height() - screen.height()) <= 1, "not centred down");
}

void MainWindowTest::firstStart()
{
    frmQuenlo& form = m_fixture.loadAndShow();
    QCOMPARE(form.windowTitle(), QStringLiteral("J言語 JDLL Server For j601c"));
    QTRY_COMPARE(form.frameGeometry().size(), m_fixture.px(6135, 3615));
    verifyCentred(form);
    QTRY_COMPARE(form.Text1->size(), m_fixture.px(5775, 1800));
    QCOMPARE(form.DoText->width(), m_fixture.px(5175));
    QCOMPARE(form.GetText->width(), m_fixture.px(5175));
    QCOMPARE(form.DoText->text(), QString());
    QCOMPARE(form.GetText->text(), QString());
    QCOMPARE(form.Text1->toPlainText(), QString());
    QCOMPARE(form.Text2->text(), QString());  // its design text is gone too
    QCOMPARE(QApplication::focusWidget(), form.DoText);
    QCOMPARE(m_fixture.engine->calls, QStringList{"Clear()"});
    QCOMPARE(form.objJdll.get(), m_fixture.engine);
}

void MainWindowTest::storedGeometry_data()
{
    QTest::addColumn<Stored>("stored");
    QTest::addColumn<QSize>("outer");       // twips
    QTest::addColumn<QSize>("transcript");  // twips
    QTest::addColumn<int>("lineWidth");     // twips
    QTest::newRow("stored size; left and top give way to centring")
        << Stored{{"MainLeft", "15"}, {"MainTop", "30"}, {"MainWidth", "7500"}, {"MainHeight", "4500"}}
        << QSize(7500, 4500) << QSize(7140, 2685) << 6540;
    QTest::newRow("fractions")
        << Stored{{"MainWidth", "7500.25"}, {"MainHeight", "4499.75"}} << QSize(7500, 4500) << QSize(7140, 2685) << 6540;
    QTest::newRow("bad width falls back, height kept")
        << Stored{{"MainLeft", "x"}, {"MainTop", "y"}, {"MainWidth", "wide"}, {"MainHeight", "4500"}}
        << QSize(6135, 4500) << QSize(5775, 2685) << 5175;
    QTest::newRow("not finite falls back")
        << Stored{{"MainLeft", "nan"}, {"MainTop", "inf"}, {"MainWidth", "inf"}, {"MainHeight", "-inf"}}
        << QSize(6135, 3615) << QSize(5775, 1800) << 5175;
    QTest::newRow("empty texts fall back") << Stored{{"MainWidth", " "}, {"MainHeight", "1e999"}}
                                           << QSize(6135, 3615) << QSize(5775, 1800) << 5175;
}

void MainWindowTest::storedGeometry()
{
    QFETCH(Stored, stored);
    QFETCH(QSize, outer);
    QFETCH(QSize, transcript);
    QFETCH(int, lineWidth);
    m_fixture.store(stored);
    frmQuenlo& form = m_fixture.loadAndShow();
    QTRY_COMPARE(form.frameGeometry().size(), m_fixture.px(outer.width(), outer.height()));
    verifyCentred(form);
    QTRY_COMPARE(form.Text1->size(), m_fixture.px(transcript.width(), transcript.height()));
    QCOMPARE(form.DoText->width(), m_fixture.px(lineWidth));
    QCOMPARE(form.GetText->width(), m_fixture.px(lineWidth));
}

void MainWindowTest::outlandishStoredSizes_data()
{
    QTest::addColumn<QString>("size");
    QTest::newRow("huge") << "1e30";
    QTest::newRow("negative") << "-5000";
    QTest::newRow("zero") << "0";
}

// Any finite number loads: the window stays within the desktop and starts.
void MainWindowTest::outlandishStoredSizes()
{
    QFETCH(QString, size);
    m_fixture.store({{"MainLeft", size}, {"MainTop", size}, {"MainWidth", size}, {"MainHeight", size}});
    frmQuenlo& form = m_fixture.load();
    form.show();
    QTest::qWait(50);
    QCOMPARE(form.windowTitle(), QStringLiteral("J言語 JDLL Server For j601c"));
    const QSize desktop = form.screen()->virtualSize();
    QVERIFY(form.geometry().width() <= desktop.width());
    QVERIFY(form.geometry().height() <= desktop.height());
}

void MainWindowTest::sizesTooSmallGiveTheDefault_data()
{
    QTest::addColumn<QString>("width");
    QTest::addColumn<QString>("height");
    QTest::addColumn<QSize>("outer");  // twips
    QTest::newRow("zero width") << "0" << "4500" << QSize(6135, 4500);
    QTest::newRow("one twip high") << "7200" << "1" << QSize(7200, 3615);
    QTest::newRow("negative both") << "-5000" << "-1" << QSize(6135, 3615);
    QTest::newRow("a few pixels") << "45" << "30" << QSize(6135, 3615);
}

// A width or height that is not positive, or too small to map, falls back
// to that key's default; the other key keeps its stored value.
void MainWindowTest::sizesTooSmallGiveTheDefault()
{
    QFETCH(QString, width);
    QFETCH(QString, height);
    QFETCH(QSize, outer);
    m_fixture.store({{"MainWidth", width}, {"MainHeight", height}});
    frmQuenlo& form = m_fixture.loadAndShow();
    QVERIFY(form.isVisible());
    QTRY_COMPARE(form.frameGeometry().size(), m_fixture.px(outer.width(), outer.height()));
}

void MainWindowTest::resizeThresholds_data()
{
    QTest::addColumn<QSize>("outer");       // twips, each a whole number of pixels
    QTest::addColumn<QSize>("transcript");  // twips
    QTest::addColumn<int>("lineWidth");     // twips
    QTest::newRow("width at threshold") << QSize(6135, 3615) << QSize(5775, 1800) << 5175;
    QTest::newRow("width one pixel past") << QSize(6150, 3615) << QSize(5790, 1800) << 5190;
    QTest::newRow("height at threshold keeps the last height") << QSize(6135, 3510) << QSize(5775, 1800) << 5175;
    QTest::newRow("height one pixel past") << QSize(6135, 3525) << QSize(5775, 1710) << 5175;
}

// The exact thresholds in twips are in the resize rules' own table; here a
// real window crosses them by a pixel.
void MainWindowTest::resizeThresholds()
{
    QFETCH(QSize, outer);
    QFETCH(QSize, transcript);
    QFETCH(int, lineWidth);
    frmQuenlo& form = m_fixture.loadAndShow();
    QTRY_COMPARE(form.frameGeometry().size(), m_fixture.px(6135, 3615));
    m_fixture.setOuterPixels(m_fixture.px(outer.width(), outer.height()));
    QTRY_COMPARE(form.Text1->size(), m_fixture.px(transcript.width(), transcript.height()));
    QCOMPARE(form.DoText->width(), m_fixture.px(lineWidth));
    QCOMPARE(form.GetText->width(), m_fixture.px(lineWidth));
    QCOMPARE(form.fieldSizes().transcriptHeight, float(transcript.height()));
}

void MainWindowTest::shrinkingKeepsLastSizes()
{
    frmQuenlo& form = m_fixture.loadAndShow();
    m_fixture.setOuterPixels(QSize(600, 400));
    QTRY_COMPARE(form.Text1->size(), QSize(600 - 24, 400 - 121));
    form.showMaximized();
    QTRY_VERIFY(form.isMaximized());
    QTRY_VERIFY(form.Text1->width() > 576);
    const QSize maximisedTranscript = form.Text1->size();
    const int maximisedLine = form.DoText->width();
    form.showNormal();
    QTRY_VERIFY(!form.isMaximized());
    m_fixture.setOuterPixels(QSize(300, 200));
    QCOMPARE(form.Text1->size(), maximisedTranscript);
    QCOMPARE(form.DoText->width(), maximisedLine);
    QCOMPARE(form.GetText->width(), maximisedLine);
}

void MainWindowTest::closeStoresGeometry()
{
    frmQuenlo& form = m_fixture.loadAndShow();
    m_fixture.setOuterPixels(QSize(500, 300));
    form.move(33, 44);
    QTRY_COMPARE(form.frameGeometry().topLeft(), QPoint(33, 44));
    form.close();
    QCOMPARE(m_fixture.stored(), (Stored{{"MainLeft", m_fixture.twipsText(33)},
                                         {"MainTop", m_fixture.twipsText(44)},
                                         {"MainWidth", m_fixture.twipsText(500)},
                                         {"MainHeight", m_fixture.twipsText(300)}}));
}

void MainWindowTest::closeWhileMinimisedStoresNothing()
{
    const Stored earlier{{"MainLeft", "1"}, {"MainTop", "2"}, {"MainWidth", "7500"}, {"MainHeight", "4500"}};
    m_fixture.store(earlier);
    frmQuenlo& form = m_fixture.loadAndShow();
    form.showMinimized();
    QTRY_VERIFY(form.isMinimized());
    form.close();
    QCOMPARE(m_fixture.stored(), earlier);
}

void MainWindowTest::closeWhileMaximisedStoresMaximised()
{
    frmQuenlo& form = m_fixture.loadAndShow();
    form.showMaximized();
    QTRY_VERIFY(form.isMaximized());
    QTRY_VERIFY(form.frameGeometry().width() > 409);
    const QRect maximised = form.frameGeometry();
    form.close();
    QCOMPARE(m_fixture.stored(), (Stored{{"MainLeft", m_fixture.twipsText(maximised.left())},
                                         {"MainTop", m_fixture.twipsText(maximised.top())},
                                         {"MainWidth", m_fixture.twipsText(maximised.width())},
                                         {"MainHeight", m_fixture.twipsText(maximised.height())}}));

    // The next start opens a normal window of that size, centred.
    
    frmQuenlo& next = m_fixture.loadAndShow();
    QVERIFY(!next.isMaximized());
    const QSize desktop = next.screen()->virtualSize();
    QTRY_COMPARE(next.frameGeometry().size(), maximised.size().boundedTo(desktop));
    verifyCentred(next);
}

void MainWindowTest::design()
{
    frmQuenlo& form = m_fixture.loadAndShow();
    const QList<QAction*> menus = form.menuBar()->actions();
    QCOMPARE(menus.size(), 1);
    QCOMPARE(menus.first()->text(), QStringLiteral("&ツール"));
    QCOMPARE(form.mnuTool->actions(), (QList<QAction*>{form.mnuClearJ, form.mnuStopJ}));
    QCOMPARE(form.mnuClearJ->text(), QStringLiteral("&Clear-J"));
    QCOMPARE(form.mnuStopJ->text(), QStringLiteral("&Stop-J"));  // its own access key
    QCOMPARE(form.mnuStopJ->shortcut(), QKeySequence(Qt::Key_Escape));
    QVERIFY(!form.mnuStopJ->isEnabled());  // nothing runs
    QCOMPARE(form.Command1->text(), QStringLiteral("Do"));
    QCOMPARE(form.Command2->text(), QStringLiteral("Get"));
    QCOMPARE(form.Command1->toolTip(), QStringLiteral("J コマンドを実行のみ"));
    QCOMPARE(form.Command2->toolTip(), QStringLiteral("Jコマンドを実行後結果を表示"));
    QCOMPARE(form.Label1->text(), QStringLiteral("Get:"));
    QCOMPARE(form.Label2->text(), QStringLiteral("Do:"));

    // The buttons lie above the labels they hide.
    QWidget* client = form.centralWidget();
    QVERIFY(client->childAt(form.Label2->geometry().center()) == form.Command1);
    QVERIFY(client->childAt(form.Label1->geometry().center()) == form.Command2);
    QCOMPARE(form.Text1->geometry(), QRect(QPoint(8, 64), m_fixture.px(5775, 1800)));
    QCOMPARE(form.DoText->geometry(), QRect(QPoint(48, 8), m_fixture.px(5175, 255)));
    QCOMPARE(form.GetText->geometry(), QRect(QPoint(48, 32), m_fixture.px(5175, 255)));

    // The gothic the set-up installs stands in for the missing Windows fonts.
    QCOMPARE(form.DoText->font().families().first(), QStringLiteral("ＭＳ ゴシック"));
    QCOMPARE(QFontInfo(form.DoText->font()).family(), QStringLiteral("IPAGothic"));
    QCOMPARE(QFontInfo(form.Text1->font()).family(), QStringLiteral("IPAGothic"));
    QCOMPARE(form.Text1->palette().color(QPalette::Base), QColor(255, 255, 128));
    QCOMPARE(form.Text1->palette().color(QPalette::Inactive, QPalette::Highlight), QColor(255, 255, 128));
    QCOMPARE(form.Text1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(form.Text1->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    QVERIFY(!form.Text1->isReadOnly());
    QVERIFY(form.Text2->isHidden());
}

void MainWindowTest::engineCannotBeCreated()
{
    frmQuenlo form([&]() -> std::unique_ptr<engine::JEngine> {
        throw engine::EngineStartError("no engine here");
    });
    QVERIFY_THROWS_EXCEPTION(engine::EngineStartError, form.Form_Load());
    QCOMPARE(form.windowTitle(), QStringLiteral("Form1"));
    QCOMPARE(form.Text2->text(), QStringLiteral("Text2"));  // Clear-J never ran
    QVERIFY(!form.objJdll);
}

// The program says why on stderr and in a message box, exits non-zero and
// writes no settings.
void MainWindowTest::startFailureIsReported()
{
    QString boxText;
    QTimer poll;
    connect(&poll, &QTimer::timeout, this, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            boxText = box->text();
            box->accept();
        }
    });
    poll.start(20);

    QTemporaryFile errors;
    QVERIFY(errors.open());
    fflush(stderr);
    const int savedStderr = dup(STDERR_FILENO);
    dup2(errors.handle(), STDERR_FILENO);
    const int status = window::runQuenlo([]() -> std::unique_ptr<engine::JEngine> {
        throw engine::EngineStartError("no engine here");
    });
    fflush(stderr);
    dup2(savedStderr, STDERR_FILENO);
    close(savedStderr);

    QCOMPARE(status, 1);
    QVERIFY2(boxText.contains(QStringLiteral("no engine here")), qPrintable(boxText));
    errors.seek(0);
    const QString said = QString::fromUtf8(errors.readAll());
    QVERIFY2(said.contains(QStringLiteral("could not be created")) && said.contains(QStringLiteral("no engine here")),
             qPrintable(said));
    QVERIFY(!QFile::exists(m_fixture.settingsFile()));
}

QTEST_MAIN(MainWindowTest)
#include "tst_mainwindow.moc"
