// What the window tests share: a settings store of their own, a window whose
// engine is scripted, and sizes in twips turned into the window's pixels.
#pragma once
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMap>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "ScriptedEngine.h"
#include "window/frmQuenlo.h"

class WindowFixture {
public:
    WindowFixture()
    {
        // Never the user's own settings: every QSettings of this process lands here.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settingsDir.path());
    }

    QString settingsFile() const { return m_settingsDir.path() + QStringLiteral("/Quenlo/Quenlo.conf"); }

    static QSettings settings()
    {
        return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Quenlo"), QStringLiteral("Quenlo"));
    }

    // Stores the given keys under Settings; an empty text leaves a key out.
    void store(const QMap<QString, QString>& values) const
    {
        QSettings s = settings();
        s.beginGroup(QStringLiteral("Settings"));
        for (auto it = values.begin(); it != values.end(); ++it)
            if (!it.value().isEmpty())
                s.setValue(it.key(), it.value());
        s.sync();
    }

    QMap<QString, QString> stored() const
    {
        QSettings s = settings();
        s.beginGroup(QStringLiteral("Settings"));
        QMap<QString, QString> values;
        for (const QString& key : s.childKeys())
            values[key] = s.value(key).toString();
        return values;
    }

    void reset()
    {
        m_form.reset();
        
        engine = nullptr;
        QFile::remove(settingsFile());
    }

    frmQuenlo& load()
    {
        m_form = std::make_unique<frmQuenlo>(scriptedFactory(engine));
        m_form->Form_Load();
        return *m_form;
    }

    // Loaded, shown and active, with the outer size made good.
    frmQuenlo& loadAndShow()
    {
        frmQuenlo& form = load();
        form.show();
        if (!QTest::qWaitForWindowActive(&form))
            qWarning("the window did not become active");
        QTest::qWait(20);
        return form;
    }

    frmQuenlo& form() { return *m_form; }

    // Enter in a command line, then wait until the command's entry is in.
    void enter(QLineEdit* line)
    {
        QTest::keyClick(line, Qt::Key_Return);
        waitIdle();
    }
    // Until the running command (if any) has ended; false after 5 seconds.
    bool waitIdle()
    {
        QElapsedTimer clock;
        clock.start();
        while (m_form->isBusy() && clock.elapsed() < 5000)
            QTest::qWait(1);
        return !m_form->isBusy();
    }

    // Twips as the window's pixels (15 twips a pixel at 96 dpi).
    int px(double twips) const { return qRound(twips * m_form->logicalDpiX() / 1440.0); }
    QSize px(double width, double height) const { return QSize(px(width), px(height)); }
    QString twipsText(int pixels) const { return QString::number(pixels * 1440 / m_form->logicalDpiX()); }

    // Resizes the shown window so that its outer frame has the given size.
    void setOuterPixels(QSize outer)
    {
        m_form->resize(outer - (m_form->frameGeometry().size() - m_form->geometry().size()));
        QTRY_COMPARE_WITH_TIMEOUT(m_form->frameGeometry().size(), outer, 2000);
    }

    ScriptedEngine* engine = nullptr;

private:
    QTemporaryDir m_settingsDir;
    std::unique_ptr<frmQuenlo> m_form;
};
