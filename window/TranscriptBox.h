// Text1, the transcript: an editable plain-text box that takes the entries.
// A line of the transcript may be millions of characters long (the value of
// a Get of i. 1e7 is one line): laid out whole it would hold the window for
// many seconds and is not drawn at all. So a long line is held as several
// blocks of the document, each block after the first marked as continuing
// the line before it; the box then lays out only what is on screen. What
// the transcript's text is (transcriptText, copying) joins them again, so
// the text is exactly what was appended.
#pragma once
#include <QPlainTextEdit>

class TranscriptBox : public QPlainTextEdit {
    Q_OBJECT
public:
    using QPlainTextEdit::QPlainTextEdit;

    // Appends text after the last character; CR LF, CR or LF each make one
    // line break.
    void appendText(const QString& text);
    // The whole text, line breaks as CR LF.
    QString text() const;

    // Lines longer than this are held in pieces of about this many characters.
    static constexpr qsizetype kPieceLength = 16384;

protected:
    QMimeData* createMimeDataFromSelection() const override;
};
