#include "window/TranscriptBox.h"

#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace {

// The user state of a block that continues the line of the block before it.
constexpr int kContinuesLine = 1;

bool continuesLine(const QTextBlock& block) { return block.userState() == kContinuesLine; }

// The text from document position `from` to `to`, pieces of one line joined,
// every other line break as `lineBreak`.
QString textBetween(const QTextDocument* document, int from, int to, const QString& lineBreak)
{
    QString out;
    for (QTextBlock block = document->findBlock(from); block.isValid() && block.position() <= to;
         block = block.next()) {
        if (block.position() > from && !continuesLine(block))
            out += lineBreak;
        const int start = std::max(from - block.position(), 0);
        const int end = std::min(to - block.position(), block.length() - 1);
        if (end > start)
            out += block.text().mid(start, end - start);
    }
    return out;
}

}  // namespace

void TranscriptBox::appendText(const QString& text)
{
    QTextCursor end(document());
    end.movePosition(QTextCursor::End);
    end.beginEditBlock();
    qsizetype lineStart = 0;
    const qsizetype length = text.size();
    while (lineStart <= length) {
        qsizetype lineEnd = lineStart;
        while (lineEnd < length && text[lineEnd] != QLatin1Char('\r') && text[lineEnd] != QLatin1Char('\n'))
            ++lineEnd;
        // The line, in pieces that end before a space where one is near.
        qsizetype pieceStart = lineStart;
        while (lineEnd - pieceStart > kPieceLength) {
            qsizetype cut = pieceStart + kPieceLength;
            for (qsizetype back = cut; back > pieceStart + kPieceLength / 2; --back)
                if (text[back] == QLatin1Char(' ')) {
                    cut = back;
                    break;
                }
            end.insertText(text.mid(pieceStart, cut - pieceStart));
            end.insertBlock();
            QTextBlock piece = end.block();
            piece.setUserState(kContinuesLine);
            pieceStart = cut;
        }
        if (lineEnd > pieceStart)
            end.insertText(text.mid(pieceStart, lineEnd - pieceStart));
        if (lineEnd >= length)
            break;
        lineStart = lineEnd + (text[lineEnd] == QLatin1Char('\r') && lineEnd + 1 < length &&
                                       text[lineEnd + 1] == QLatin1Char('\n')
                                   ? 2
                                   : 1);
        end.insertBlock();
        QTextBlock next = end.block();
        next.setUserState(-1);
    }
    end.endEditBlock();
}

QString TranscriptBox::text() const
{
    return textBetween(document(), 0, document()->characterCount() - 1, QStringLiteral("\r\n"));
}

QMimeData* TranscriptBox::createMimeDataFromSelection() const
{
    const QTextCursor selection = textCursor();
    auto* data = new QMimeData;
    data->setText(textBetween(document(), selection.selectionStart(), selection.selectionEnd(), QStringLiteral("\n")));
    return data;
}
