// The window's design and the plumbing that turns Qt events into handlers.
#include "window/frmQuenlo.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <climits>
#include <cstdio>

#include "window/ScratchBox.h"
#include "window/TranscriptBox.h"
#include "window/Twips.h"

namespace {

// "ＭＳ ゴシック" first; where it is missing, the Japanese gothic the set-up installs.
QFont gothic9()
{
    QFont font;
    font.setFamilies({QStringLiteral("ＭＳ ゴシック"), QStringLiteral("IPAGothic"),
                      QStringLiteral("Noto Sans Mono CJK JP"), QStringLiteral("monospace")});
    font.setStyleHint(QFont::TypeWriter);
    // Drawn solid, as a gothic at this size is drawn from its bitmaps: with
    // antialiasing the thin underscore, J's negative sign, comes out as a
    // faint grey line at the very bottom of its line and reads as a space.
    font.setStyleStrategy(QFont::NoAntialias);
    font.setPointSizeF(9);
    font.setWeight(QFont::Normal);
    return font;
}

QFont sansSerif8()
{
    QFont font;
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Sans Serif")});
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(8.25);
    font.setWeight(QFont::Normal);
    return font;
}

// The key code a classic key-press handler would see: 13 for Enter, the
// character for a typed key, -1 for a key that types nothing.
int keyAsciiOf(const QKeyEvent* key)
{
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
        return (key->modifiers() & Qt::ControlModifier) ? 10 : 13;  // Ctrl+Enter is a line feed
    if (key->text().size() == 1)
        return key->text().at(0).unicode();
    return -1;
}

// A handler's failure must not unwind into Qt's event loop.
template <typename Handler>
void guarded(const char* name, Handler&& handler)
{
    try {
        handler();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "quenlo: %s failed: %s\n", name, e.what());
    } catch (...) {
        std::fprintf(stderr, "quenlo: %s failed\n", name);
    }
}

// How long a close waits for a stopped command before the window goes
// without it.
constexpr int kCloseGraceMs = 3000;

}  // namespace

frmQuenlo::frmQuenlo(mdulQuenlo::EngineFactory makeEngine, QWidget* parent)
    : QMainWindow(parent), m_makeEngine(std::move(makeEngine))
{
    buildDesign();
    buildMenu();
    wireEvents();
}

// The engine goes on the thread that ran it. An engine stuck in a call is
// left to the end of the process.
frmQuenlo::~frmQuenlo()
{
    if (m_busy && objJdll)
        objJdll->Interrupt();
    if (!m_worker.waitIdle(kCloseGraceMs)) {
        (void)objJdll.release();
        return;
    }
    try {
        m_worker.runAndWait([this] { objJdll.reset(); });
    } catch (...) {
    }
}

void frmQuenlo::buildDesign()
{
    setWindowTitle(QStringLiteral("Form1"));
    auto* client = new QWidget(this);
    setCentralWidget(client);

    // Labels first: the buttons created after them lie above and hide them.
    Label1 = new QLabel(QStringLiteral("Get:"), client);
    Label2 = new QLabel(QStringLiteral("Do:"), client);
    DoText = new QLineEdit(client);
    GetText = new QLineEdit(client);
    Text1 = new TranscriptBox(client);
    Text2 = new ScratchBox(QStringLiteral("Text2"), client);
    Command1 = new QPushButton(QStringLiteral("Do"), client);
    Command2 = new QPushButton(QStringLiteral("Get"), client);

    for (QWidget* box : {static_cast<QWidget*>(DoText), static_cast<QWidget*>(GetText),
                         static_cast<QWidget*>(Text1), static_cast<QWidget*>(Text2),
                         static_cast<QWidget*>(Command1), static_cast<QWidget*>(Command2)})
        box->setFont(gothic9());
    Label1->setFont(sansSerif8());
    Label2->setFont(sansSerif8());

    DoText->setMaxLength(INT_MAX);  // a line takes text of any length; Qt's default is 32767
    GetText->setMaxLength(INT_MAX);

    Text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Text1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Text1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Text1->setTabChangesFocus(true);
    // Pale yellow; an unfocused selection is kept but not drawn, so the
    // newest entry shows plainly at the bottom.
    const QColor paleYellow(255, 255, 128);
    QPalette palette = Text1->palette();
    palette.setColor(QPalette::Base, paleYellow);
    palette.setColor(QPalette::Inactive, QPalette::Highlight, paleYellow);
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText, palette.color(QPalette::Active, QPalette::Text));
    Text1->setPalette(palette);

    Command1->setToolTip(QStringLiteral("J コマンドを実行のみ"));
    Command2->setToolTip(QStringLiteral("Jコマンドを実行後結果を表示"));
    for (QPushButton* button : {Command1, Command2}) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }

    placeControl(DoText, 720, 120, m_fields.doWidth, 255);
    placeControl(GetText, 720, 480, m_fields.getWidth, 255);
    placeControl(Text1, 120, 960, m_fields.transcriptWidth, m_fields.transcriptHeight);
    placeControl(Label1, 120, 540, 315, 255);
    placeControl(Label2, 120, 120, 255, 255);
    placeControl(Text2, 3720, 1320, 855, 735);
    placeControl(Command1, 120, 120, 495, 255);
    placeControl(Command2, 120, 480, 495, 255);

    setTabOrder(DoText, GetText);
    setTabOrder(GetText, Text1);
    setTabOrder(Text1, Command1);
    setTabOrder(Command1, Command2);

    // Design client area 6015 x 2805 below the menu bar.
    resize(toPixelsX(6015), toPixelsY(2805) + menuBar()->sizeHint().height());
}

void frmQuenlo::buildMenu()
{
    mnuTool = menuBar()->addMenu(QStringLiteral("&ツール"));
    mnuClearJ = mnuTool->addAction(QStringLiteral("&Clear-J"));
    // Below Clear-J: stops the running command. Esc anywhere in the window
    // does the same; while nothing runs the item is disabled and Esc goes to
    // the control that has the focus.
    mnuStopJ = mnuTool->addAction(QStringLiteral("&Stop-J"));
    mnuStopJ->setShortcut(QKeySequence(Qt::Key_Escape));
    mnuStopJ->setShortcutContext(Qt::WindowShortcut);
    mnuStopJ->setEnabled(false);
    addAction(mnuStopJ);  // Esc works with the menu closed
}

void frmQuenlo::wireEvents()
{
    DoText->installEventFilter(this);
    GetText->installEventFilter(this);
    connect(mnuClearJ, &QAction::triggered, this, [this] { guarded("Clear-J", [this] { mnuClearJ_Click(); }); });
    connect(mnuStopJ, &QAction::triggered, this, [this] { guarded("Stop-J", [this] { mnuStopJ_Click(); }); });
}

bool frmQuenlo::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && (watched == DoText || watched == GetText)) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) && key->modifiers() == Qt::NoModifier)
            return stepHistory(static_cast<QLineEdit*>(watched), key->key());
        int KeyAscii = keyAsciiOf(static_cast<QKeyEvent*>(event));
        const int pressed = KeyAscii;
        if (watched == DoText)
            guarded("the Do line", [&] { DoText_KeyPress(KeyAscii); });
        else
            guarded("the Get line", [&] { GetText_KeyPress(KeyAscii); });
        return KeyAscii == 0 && pressed != 0;  // a handler that zeroes the code swallows the key
    }
    if (event->type() == QEvent::Expose && watched == windowHandle() && windowHandle()->isExposed())
        settleOuterSize();
    return QMainWindow::eventFilter(watched, event);
}

void frmQuenlo::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (QWindow* handle = windowHandle())
        handle->installEventFilter(this);  // installing twice is harmless: Qt keeps one
}

void frmQuenlo::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    // A shown window resizes later, and the rules wait for that resize; one
    // still being shown has taken its new size at once.
    if (settleOuterSize() && isVisible())
        return;
    guarded("the resize handler", [this] { Form_Resize(); });
}

// A close during a run stops the command; the window closes once its entry
// is in, or after a grace time whatever the engine does.
void frmQuenlo::closeEvent(QCloseEvent* event)
{
    if (m_busy && !m_forceClose) {
        event->ignore();
        if (!m_closeWhenIdle) {
            m_closeWhenIdle = true;
            mnuStopJ_Click();
            QTimer::singleShot(kCloseGraceMs, this, [this] { forceClose(); });
        }
        return;
    }
    int Cancel = 0;
    guarded("the unload handler", [&] { Form_Unload(Cancel); });
    if (Cancel)
        event->ignore();
    else
        event->accept();
}

QString frmQuenlo::transcriptText() const
{
    return Text1->text();
}

// Geometry in twips --------------------------------------------------------

int frmQuenlo::toPixelsX(float twips) const { return window::twipsToPixels(twips, logicalDpiX()); }
int frmQuenlo::toPixelsY(float twips) const { return window::twipsToPixels(twips, logicalDpiY()); }

void frmQuenlo::placeControl(QWidget* control, float left, float top, float width, float height)
{
    control->setGeometry(toPixelsX(left), toPixelsY(top), toPixelsX(width), toPixelsY(height));
}

void frmQuenlo::applyFieldSizes()
{
    DoText->resize(toPixelsX(m_fields.doWidth), DoText->height());
    GetText->resize(toPixelsX(m_fields.getWidth), GetText->height());
    Text1->resize(toPixelsX(m_fields.transcriptWidth), toPixelsY(m_fields.transcriptHeight));
}

float frmQuenlo::outerLeft() const { return window::pixelsToTwips(frameGeometry().x(), logicalDpiX()); }
float frmQuenlo::outerTop() const { return window::pixelsToTwips(frameGeometry().y(), logicalDpiY()); }
float frmQuenlo::outerWidth() const { return window::pixelsToTwips(frameGeometry().width(), logicalDpiX()); }
float frmQuenlo::outerHeight() const { return window::pixelsToTwips(frameGeometry().height(), logicalDpiY()); }

float frmQuenlo::screenWidth() const { return window::pixelsToTwips(screen()->geometry().width(), logicalDpiX()); }
float frmQuenlo::screenHeight() const { return window::pixelsToTwips(screen()->geometry().height(), logicalDpiY()); }

QSize frmQuenlo::frameExtra() const
{
    return frameGeometry().size() - geometry().size();
}

// A window's move places its frame's top-left corner.
void frmQuenlo::setOuterLeft(float left) { move(toPixelsX(left), pos().y()); }
void frmQuenlo::setOuterTop(float top) { move(pos().x(), toPixelsY(top)); }

void frmQuenlo::moveOuter(float left, float top)
{
    const QPoint origin = screen()->geometry().topLeft();
    move(origin.x() + toPixelsX(left), origin.y() + toPixelsY(top));
}

// A stored size beyond every screen would only make the toolkit allocate a
// huge window, so the outer size is kept within the desktop.
void frmQuenlo::setOuterWidth(float width)
{
    const int limit = screen()->virtualSize().width();
    m_outerTarget = QSize(qBound(1, toPixelsX(width), limit), frameGeometry().height());
    m_settlePending = true;
    resize(m_outerTarget - frameExtra());
}

void frmQuenlo::setOuterHeight(float height)
{
    const int limit = screen()->virtualSize().height();
    m_outerTarget = QSize(frameGeometry().width(), qBound(1, toPixelsY(height), limit));
    m_settlePending = true;
    resize(m_outerTarget - frameExtra());
}

bool frmQuenlo::settleOuterSize()
{
    if (!m_settlePending || !windowHandle())
        return false;
    const QSize extra = frameExtra();
    if (extra == QSize(0, 0) && !windowHandle()->isExposed())
        return false;  // the frame may still come
    m_settlePending = false;
    if (frameGeometry().size() == m_outerTarget || isMaximized() || isFullScreen())
        return false;
    resize(m_outerTarget - extra);
    return true;
}
