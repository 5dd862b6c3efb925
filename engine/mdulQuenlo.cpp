#include "engine/mdulQuenlo.h"

namespace mdulQuenlo {

using engine::JValue;

int ArrayRank(const JValue& value)
{
    int counter = 0;
    try {
        for (counter = 0; counter <= 30; ++counter)
            value.upperBound(counter + 1);  // only whether the probe succeeds matters
    } catch (...) {
        return counter;
    }
    return counter;  // stepped past 30: 31
}

namespace {

const QString kSpace = QStringLiteral(" ");
const QString kLineBreak = QStringLiteral("\r\n");

// Builds the layout in one growing buffer, so the cost stays linear in the
// length of the text; the holder is set once at the end, or, when an element
// fails, to the text of the last complete append before the failure passes on.
class Layout {
public:
    Layout(engine::TextHolder& holder, const std::atomic<bool>* stop)
        : m_holder(holder), m_text(holder.text()), m_stop(stop)
    {
    }

    void appendElement(const JValue& element)
    {
        if (m_stop && (++m_appended & 0xffff) == 0 && m_stop->load(std::memory_order_relaxed))
            throw LayoutStopped();
        QString elementText = element.toText();  // may throw: nothing appended yet
        m_text += kSpace;
        m_text += elementText;
    }
    void appendLineBreak() { m_text += kLineBreak; }
    void flush() { m_holder.setText(m_text); }

private:
    engine::TextHolder& m_holder;
    QString m_text;
    const std::atomic<bool>* m_stop;
    std::uint64_t m_appended = 0;
};

void layOut(const JValue& value, int rank, Layout& out)
{
    if (rank == 1) {
        const qint64 iEnd = value.upperBound(1);
        for (qint64 i = 0; i <= iEnd; ++i)
            out.appendElement(value.at({i}));
    } else if (rank == 2) {
        const qint64 iEnd = value.upperBound(1);
        for (qint64 i = 0; i <= iEnd; ++i) {
            const qint64 jEnd = value.upperBound(2);
            for (qint64 j = 0; j <= jEnd; ++j)
                out.appendElement(value.at({i, j}));
            out.appendLineBreak();
        }
    } else if (rank == 3) {
        const qint64 iEnd = value.upperBound(1);
        for (qint64 i = 0; i <= iEnd; ++i) {
            const qint64 jEnd = value.upperBound(2);
            for (qint64 j = 0; j <= jEnd; ++j) {
                const qint64 kEnd = value.upperBound(3);
                for (qint64 k = 0; k <= kEnd; ++k)
                    out.appendElement(value.at({i, j, k}));
                out.appendLineBreak();
            }
            out.appendLineBreak();
        }
    }
    // rank 4 or more: no text.
}

}  // namespace

void ShowValue(const JValue& value, engine::TextHolder& holder, const std::atomic<bool>* stop)
{
    const int rank = ArrayRank(value);
    holder.setText(QString());
    if (value.isText() || rank == 0) {
        holder.setText(value.toText());
        return;
    }
    Layout out(holder, stop);
    try {
        layOut(value, rank, out);
    } catch (...) {
        out.flush();
        throw;
    }
    out.flush();
}

}  // namespace mdulQuenlo
