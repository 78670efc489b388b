/*
 * Gives the program's line edits one shared behaviour: dates read and written by a display
 * pattern, masks that fix a character's place, and a QLineEdit subclass that passes keys, pastes
 * and focus changes through common steps. A typed character goes through the credits record, then
 * filterKey(), then either plain insertion or the masked editing methods, which overwrite places
 * and keep the mask's length and literals. Gaining the focus runs the entry steps and ends with
 * entered(); losing it runs exitSteps(), and exited() follows only when that returns true.
 * m_entered ties the two together, so a switch of window or a popup counts as neither. The fixed
 * date, sound hook, date pattern, number separators and credits dialogs are process-wide state,
 * built on first use.
 */
#include "controls/EditCommon.h"

#include "controls/NotaAutor.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>

#include <algorithm>
#include <array>
#include <memory>
#include <utility>

namespace controls {

namespace {

// Default-constructed, so it starts as an invalid date, which today() takes to mean that the
// system clock is to be used.
QDate& fixedToday()
{
    static QDate d;
    return d;
}

std::function<void()>& soundHook()
{
    static std::function<void()> f;
    return f;
}

QString& datePattern()
{
    static QString p = QStringLiteral("dd/mm/yyyy");
    return p;
}

QChar& decimalSep()
{
    static QChar c {u'.'};
    return c;
}

QChar& thousandSep()
{
    static QChar c {u','};
    return c;
}

// Used for reading only: readDate() accepts just this separator, while formatDate() copies
// whatever separator its pattern holds.
constexpr QChar kDateSeparator {u'/'};

// The credits dialog of each control class; the edit that opened it owns it.
QPointer<NotaAutor>& classDialog(EditKind kind)
{
    // Indexed by the numeric value of the kind, so each EditKind used here must lie in 0..4; a
    // further kind needs a larger array.
    static std::array<QPointer<NotaAutor>, 5> dialogs;
    return dialogs[static_cast<std::size_t>(kind)];
}

// Works when no dialog is open too: the QPointer is null once its dialog has been destroyed, for
// instance together with the edit that owns it, and deleting null does nothing.
void freeClassDialog(EditKind kind)
{
    QPointer<NotaAutor>& d = classDialog(kind);
    delete d.data();
    d.clear();
}

// ---- the platform's date reading ----

struct Scanner
{
    // A reference, not a copy: the scanned text must outlive the scanner.
    const QString& s;
    int pos = 0;

    void blanks()
    {
        while (pos < s.size() && s[pos] == QLatin1Char(' '))
            ++pos;
    }
    // Skips blanks, then reads digits until the value reaches 1000, so "20245" gives 2024 and
    // leaves the 5, which readDate() later refuses as trailing text. The digits count includes
    // leading zeros, so "0024" counts as four digits and is not taken for a short year. Returns
    // false when no digit is found.
    bool number(int& n, int& digits)
    {
        blanks();
        const int start = pos;
        n = 0;
        while (pos < s.size() && s[pos] >= QLatin1Char('0') && s[pos] <= QLatin1Char('9') && n < 1000) {
            n = n * 10 + s[pos].digitValue();
            ++pos;
        }
        digits = pos - start;
        return digits > 0;
    }
    // Consumes the character only on a match; on a mismatch the blanks before it have still been
    // skipped.
    bool character(QChar c)
    {
        blanks();
        if (pos < s.size() && s[pos] == c) {
            ++pos;
            return true;
        }
        return false;
    }
};

enum class DateOrder { DMY, MDY, YMD };

// The first d, m or y of the pattern, in either case, decides the whole order: "dd/mm/yyyy" gives
// DMY and "yyyy-mm-dd" gives YMD. A pattern without such a letter counts as DMY.
DateOrder dateOrder(const QString& pattern)
{
    for (const QChar c : pattern) {
        const QChar l = c.toLower();
        if (l == QLatin1Char('d'))
            return DateOrder::DMY;
        if (l == QLatin1Char('m'))
            return DateOrder::MDY;
        if (l == QLatin1Char('y'))
            return DateOrder::YMD;
    }
    return DateOrder::DMY;
}

} // namespace

QDate today()
{
    return fixedToday().isValid() ? fixedToday() : QDate::currentDate();
}

// An invalid date hands today() back to the system clock.
void setTodayForTests(const QDate& date)
{
    fixedToday() = date;
}

void informationSound()
{
    // An empty std::function is false here, so the platform's beep sounds until a hook is set, and
    // again after an empty one is set.
    if (soundHook())
        soundHook()();
    else
        QApplication::beep();
}

void setInformationSoundForTests(std::function<void()> sound)
{
    soundHook() = std::move(sound);
}

QString displayDatePattern()
{
    return datePattern();
}

void setDisplayDatePattern(const QString& pattern)
{
    datePattern() = pattern;
}

// Walks the pattern in runs of one letter, case ignored, and copies any other character as it
// stands. With "dd/mm/yyyy", 5 March 2024 gives "05/03/2024"; with "d/m/yy" it gives "5/3/24".
// Month runs longer than two still give the number, never a name. An invalid date has zero parts
// and gives "00/00/0000".
QString formatDate(const QDate& date, const QString& pattern)
{
    QString out;
    int i = 0;
    // Counts the run from i without moving i; the branches add the count themselves, so a branch
    // that forgot to would loop forever.
    auto run = [&](QChar c) {
        int n = 0;
        while (i + n < pattern.size() && pattern[i + n].toLower() == c)
            ++n;
        return n;
    };
    while (i < pattern.size()) {
        const QChar l = pattern[i].toLower();
        if (l == QLatin1Char('d')) {
            const int n = run(l);
            out +=
                n >= 2 ? QString::number(date.day()).rightJustified(2, QLatin1Char('0')) : QString::number(date.day());
            i += n;
        } else if (l == QLatin1Char('m')) {
            const int n = run(l);
            out += n >= 2 ? QString::number(date.month()).rightJustified(2, QLatin1Char('0'))
                          : QString::number(date.month());
            i += n;
        } else if (l == QLatin1Char('y')) {
            const int n = run(l);
            // One or two letters give the last two digits of the year; three or more give at least
            // four digits, padded with zeros.
            out += n <= 2 ? QString::number(date.year() % 100).rightJustified(2, QLatin1Char('0'))
                          : QString::number(date.year()).rightJustified(4, QLatin1Char('0'));
            i += n;
        } else {
            out += pattern[i];
            ++i;
        }
    }
    return out;
}

// Reads two or three numbers separated by '/', with blanks allowed around each, in the order the
// pattern gives. The result must be a real calendar date with nothing but blanks after it. On
// failure the method returns false and leaves out untouched, so callers can keep a default there.
bool readDate(const QString& text, const QString& pattern, int currentYear, QDate& out)
{
    Scanner sc {text};
    int n1 = 0, n2 = 0, n3 = 0, l1 = 0, l2 = 0, l3 = 0;
    if (!(sc.number(n1, l1) && sc.character(kDateSeparator) && sc.number(n2, l2)))
        return false;
    int y = 0, m = 0, d = 0;
    const DateOrder order = dateOrder(pattern);
    // Once a second separator is present the third number is required: "12/05/" is refused, while
    // "12/05" goes on to take the current year.
    if (sc.character(kDateSeparator)) {
        if (!sc.number(n3, l3))
            return false;
        int yearDigits = l3;
        switch (order) {
        case DateOrder::MDY:
            y = n3;
            m = n1;
            d = n2;
            break;
        case DateOrder::DMY:
            y = n3;
            m = n2;
            d = n1;
            break;
        case DateOrder::YMD:
            y = n1;
            // The year is the first number in this order, so its own digit count decides whether a
            // century is added, not that of the third.
            yearDigits = l1;
            m = n2;
            d = n3;
            break;
        }
        // A year of one or two digits falls in the hundred years that start 50 years before the
        // current one. For 2024 the base is 1974 and its century 1900: 74 gives 1974, while 73
        // gives 1973, which is below the base and becomes 2073.
        if (yearDigits <= 2) {
            const int centuryBase = currentYear - 50;
            y += centuryBase / 100 * 100;
            if (y < centuryBase)
                y += 100;
        }
    } else {
        // Without a year, only the relative order of day and month matters, so MDY and YMD share
        // the month-first reading.
        y = currentYear;
        if (order == DateOrder::DMY) {
            d = n1;
            m = n2;
        } else {
            m = n1;
            d = n2;
        }
    }
    sc.blanks();
    // Catches trailing text, including digits that number() left behind when it stopped.
    if (sc.pos < text.size())
        return false;
    if (y < 1 || y > 9999 || m < 1 || m > 12 || d < 1)
        return false;
    // The range checks above do not know the length of a month; QDate refuses dates such as 30
    // February.
    const QDate date(y, m, d);
    if (!date.isValid())
        return false;
    out = date;
    return true;
}

QChar decimalSeparator()
{
    return decimalSep();
}

QChar thousandSeparator()
{
    return thousandSep();
}

// Affects the whole process, not one edit: focusInEvent() calls it on each entry into a date,
// integer or currency edit, which overrides separators set earlier.
void setNumberSeparators(QChar decimal, QChar thousands)
{
    decimalSep() = decimal;
    thousandSep() = thousands;
}

// Strips every character up to 0x20, control characters included, but leaves other Unicode spaces
// such as the no-break space, which QString::trimmed() would remove.
QString trimBlanks(const QString& text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && text[start].unicode() <= 0x20)
        ++start;
    while (end > start && text[end - 1].unicode() <= 0x20)
        --end;
    return text.mid(start, end - start);
}

// ---- EditMask ----

EditMask::EditMask(const QString& mask)
    : m_source(mask)
{
    // The mask proper ends at the first ';' that no '\' escapes.
    QString body;
    qsizetype i = 0;
    for (; i < mask.size(); ++i) {
        if (mask[i] == QLatin1Char('\\')) {
            // The backslash stays in the body, because the second pass below needs it to tell an
            // escaped character from a mask code.
            body += mask[i];
            if (i + 1 < mask.size())
                body += mask[++i];
            continue;
        }
        if (mask[i] == QLatin1Char(';'))
            break;
        body += mask[i];
    }
    if (i < mask.size()) {
        const QString rest = mask.mid(i + 1); // "1; ": literals kept, then the blank character
        const qsizetype semi = rest.indexOf(QLatin1Char(';'));
        // Takes the first character after the second ';' as the blank. For "99/99/9999;1; " the
        // rest is "1; ", its ';' is at 1, and the blank is the space at 2. With that field absent
        // or empty, m_blank keeps its initial value.
        if (semi >= 0 && semi + 1 < rest.size())
            m_blank = rest[semi + 1];
    }

    // Case marks take up no place of their own: each changes the mode that the slots after it
    // copy, until the next mark.
    Case caseMode = Case::Keep;
    for (qsizetype j = 0; j < body.size(); ++j) {
        const QChar c = body[j];
        Slot slot;
        slot.caseMode = caseMode;
        switch (c.unicode()) {
        case u'\\':
            // An escaped character becomes a literal even if it is a mask code, so "\9" is a fixed
            // 9. A backslash at the very end adds no slot.
            if (j + 1 < body.size()) {
                slot.literal = body[++j];
                m_slots.append(slot);
            }
            continue;
        case u'>':
            // The two marks side by side, in either order, end the conversion of case; both are
            // consumed here.
            if (j + 1 < body.size() && body[j + 1] == QLatin1Char('<')) {
                caseMode = Case::Keep;
                ++j;
            } else {
                caseMode = Case::Upper;
            }
            continue;
        case u'<':
            if (j + 1 < body.size() && body[j + 1] == QLatin1Char('>')) {
                caseMode = Case::Keep;
                ++j;
            } else {
                caseMode = Case::Lower;
            }
            continue;
        case u'!':
            continue;
        case u'0':
        case u'9':
            slot.kind = Kind::Digit;
            break;
        case u'#':
            slot.kind = Kind::DigitOrSign;
            break;
        case u'L':
        case u'l':
            slot.kind = Kind::Letter;
            break;
        case u'A':
        case u'a':
            slot.kind = Kind::LetterOrDigit;
            break;
        case u'C':
        case u'c':
            slot.kind = Kind::Any;
            break;
        case u'_':
            slot.literal = QLatin1Char(' ');
            break;
        default:
            // Any other character, such as '/' or ':', stands for itself and takes one place in
            // the text.
            slot.literal = c;
            break;
        }
        m_slots.append(slot);
    }
}

// Positions outside the mask count as literals, so accepts() refuses them without indexing
// m_slots. Loops that skip literals must therefore test the length themselves, or they would never
// end.
bool EditMask::isLiteral(int pos) const
{
    return pos < 0 || pos >= length() || m_slots[pos].kind == Kind::Literal;
}

QChar EditMask::converted(int pos, QChar c) const
{
    if (pos < 0 || pos >= length())
        return c;
    switch (m_slots[pos].caseMode) {
    case Case::Upper:
        return c.toUpper();
    case Case::Lower:
        return c.toLower();
    case Case::Keep:
        break;
    }
    return c;
}

// Judges the character after its case conversion, as it would be stored. Digit places take ASCII
// digits only, whereas the letter places take letters of any script.
bool EditMask::accepts(int pos, QChar c) const
{
    if (isLiteral(pos))
        return false;
    c = converted(pos, c);
    const bool digit = c >= QLatin1Char('0') && c <= QLatin1Char('9');
    switch (m_slots[pos].kind) {
    case Kind::Literal:
        return false;
    case Kind::Digit:
        return digit;
    case Kind::DigitOrSign:
        return digit || c == QLatin1Char('+') || c == QLatin1Char('-');
    case Kind::Letter:
        return c.isLetter();
    case Kind::LetterOrDigit:
        return c.isLetterOrNumber();
    case Kind::Any:
        return c.isPrint();
    }
    return false;
}

QString EditMask::emptyText() const
{
    return conform(QString());
}

// Fills each open place with the widest candidate it accepts, measured after case conversion, and
// keeps the literals. A digit place thus gets the font's widest digit, and a letter place may get
// W or M. The result serves for measuring, not as a value to show.
QString EditMask::widestText(const QFontMetrics& metrics) const
{
    static const QString candidates = QStringLiteral("0123456789WM");
    QString out = emptyText();
    for (int pos = 0; pos < length(); ++pos) {
        if (isLiteral(pos))
            continue;
        QChar widest;
        for (QChar c : candidates) {
            const QChar shown = converted(pos, c);
            if (accepts(pos, c) &&
                (widest.isNull() || metrics.horizontalAdvance(shown) > metrics.horizontalAdvance(widest)))
                widest = shown;
        }
        if (!widest.isNull())
            out[pos] = widest;
    }
    return out;
}

// Fits any text to the mask: the result has the mask's length, with its literals in place and
// surplus characters dropped. On "99/99/9999", both "12052024" and "12/05/2024" give "12/05/2024",
// and "1/2/2024" gives "1 /2 /2024".
QString EditMask::conform(const QString& text) const
{
    QString out;
    out.reserve(length());
    qsizetype i = 0;
    for (int pos = 0; pos < length(); ++pos) {
        const Slot& slot = m_slots[pos];
        if (slot.kind == Kind::Literal) {
            // A literal present in the text is consumed and one that is missing is supplied, which
            // is why text with or without separators fits.
            if (i < text.size() && text[i] == slot.literal)
                ++i;
            out += slot.literal;
            continue;
        }
        // The literal that closes this field: a text character equal to it ends the field early.
        QChar closing;
        for (int k = pos + 1; k < length(); ++k) {
            if (m_slots[k].kind == Kind::Literal) {
                closing = m_slots[k].literal;
                break;
            }
        }
        // The text is not advanced here: the closing character waits for its own literal slot,
        // while the rest of the field fills with blanks. In "1/2/2024" the second place meets '/'
        // and becomes blank.
        if (i >= text.size() || (!closing.isNull() && text[i] == closing)) {
            out += m_blank;
            continue;
        }
        const QChar c = text[i++];
        // A refused character still uses up its place, which becomes blank, so the characters
        // after it do not shift to the left.
        out += accepts(pos, c) ? converted(pos, c) : m_blank;
    }
    return out;
}

} // namespace controls

using controls::classDialog;
using controls::EditKind;
using controls::freeClassDialog;

namespace {

bool isCommandModifier(Qt::KeyboardModifiers mods)
{
    // Ctrl, Alt and Meta make a shortcut; Ctrl+Alt together is AltGr, which types characters.
    mods &= Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    // Ctrl+V is a command, while AltGr, seen as Ctrl+Alt, is not. Shift is masked out above and
    // never makes one.
    return mods != Qt::NoModifier && mods != (Qt::ControlModifier | Qt::AltModifier);
}

// The characters a key press types, as the key filter sees them: Backspace as '\b', Enter as
// '\r', printable characters as they come; keys that type nothing (arrows, Delete, shortcuts,
// Escape, which belongs to the dialog) give an empty text.
QString typedCharacters(const QKeyEvent* e)
{
    if (isCommandModifier(e->modifiers()))
        return {};
    if (e->key() == Qt::Key_Backspace)
        return QStringLiteral("\b");
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
        return QStringLiteral("\r");
    QString out;
    for (const QChar c : e->text()) {
        if (c.isPrint())
            out += c;
    }
    return out;
}

QString firstLine(const QString& text)
{
    qsizetype end = 0;
    while (end < text.size() && text[end] != QLatin1Char('\n') && text[end] != QLatin1Char('\r'))
        ++end;
    return text.left(end);
}

} // namespace

// ---- EditBase ----

EditBase::EditBase(EditKind kind, QWidget* parent)
    : QLineEdit(parent)
    , m_kind(kind)
{
    // The platform's edits take no dropped text; pasting goes through insertUserText().
    setAcceptDrops(false);
    setDragEnabled(false);
}

EditBase::~EditBase() = default;

// Zero stands for no limit, in place of QLineEdit's own 32767; setMaxLength() translates the other
// way.
int EditBase::maxLength() const
{
    const int m = QLineEdit::maxLength();
    return m >= 32767 ? 0 : m;
}

void EditBase::setMaxLength(int length)
{
    QLineEdit::setMaxLength(length > 0 ? length : 32767);
}

// QLineEdit::setText() is not virtual, so a call through a QLineEdit pointer does not come here;
// conformToMask() catches such text in a masked edit.
void EditBase::setText(const QString& text)
{
    if (!isMasked()) {
        QLineEdit::setText(text);
        return;
    }
    // As in the platform's masked edit, the caret is then at the start, where typing fills in.
    QLineEdit::setText(m_mask.conform(text));
    setCursorPosition(0);
}

// Goes through setText(), so a masked edit becomes its empty mask with the literals kept, rather
// than an empty string.
void EditBase::clear()
{
    setText(QString());
}

void EditBase::selectForEntry()
{
    if (isMasked() && blankFrom(0)) {
        const int blank = firstBlankPosition();
        setCursorPosition(blank >= 0 ? blank : 0);
        return;
    }
    selectAll();
}

void EditBase::setBoldStyle()
{
    QFont f = font();
    f.setBold(true);
    f.setItalic(false);
    f.setUnderline(false);
    f.setStrikeOut(false);
    setFont(f);
}

void EditBase::setNormalStyle()
{
    QFont f = font();
    f.setBold(false);
    f.setItalic(false);
    f.setUnderline(false);
    f.setStrikeOut(false);
    setFont(f);
}

// Acts only on a complete record; a partly filled one stays as it is, and so does the class's
// dialog.
void EditBase::emptyCompleteCreditsRecord()
{
    if (creditsComplete()) {
        m_credits.clear();
        freeClassDialog(m_kind);
    }
}

void EditBase::keepFocus()
{
    // Must be set before setFocus(): focusInEvent() then sees an entry already in progress and
    // neither repeats the entry steps nor emits entered(). The next real loss of focus runs
    // exitSteps() again.
    m_entered = true;
    setFocus(Qt::OtherFocusReason);
}

void EditBase::setMask(const QString& mask)
{
    m_mask = controls::EditMask(mask);
    if (isMasked()) {
        // The mask places the characters; an input method's composition would not fit it.
        setAttribute(Qt::WA_InputMethodEnabled, false);
        // The unique connection keeps a repeated setMask() from adding a second call for each
        // change of text.
        connect(this, &QLineEdit::textChanged, this, &EditBase::conformToMask, Qt::UniqueConnection);
    }
    // The text already present is fitted to the new mask at once, so the masked methods can rely
    // on its length and literals.
    QLineEdit::setText(isMasked() ? m_mask.conform(text()) : text());
}

// The edit is bold while it has the focus and regular otherwise, and the widest digit may differ
// between the two, so both are measured and the larger width is used.
int EditBase::maskTextWidth() const
{
    QFont bold = font();
    bold.setBold(true);
    const QFontMetrics regular(font());
    const QFontMetrics strong(bold);
    return std::max(regular.horizontalAdvance(m_mask.widestText(regular)),
                    strong.horizontalAdvance(m_mask.widestText(strong)));
}

QSize EditBase::sizeHint() const
{
    QSize hint = QLineEdit::sizeHint();
    if (isMasked()) {
        // QLineEdit's hint is room for 17 'x' plus its margins and frame; the same margins around
        // the mask, and one pixel for the cursor.
        const int margins = hint.width() - fontMetrics().horizontalAdvance(QLatin1Char('x')) * 17;
        hint.setWidth(std::max(hint.width(), maskTextWidth() + margins + 1));
    }
    return hint;
}

QSize EditBase::minimumSizeHint() const
{
    QSize hint = QLineEdit::minimumSizeHint();
    if (isMasked()) {
        // QLineEdit's minimum is room for its font's widest character plus its frame, without the
        // two pixels of inner margin on each side that the text is drawn within.
        const int margins = hint.width() - fontMetrics().maxWidth() + 4;
        hint.setWidth(std::max(hint.width(), maskTextWidth() + margins + 1));
    }
    return hint;
}

// Repairs text that reached QLineEdit by a way that knows nothing of the mask. The caret is saved
// because QLineEdit::setText() moves it to the end.
void EditBase::conformToMask()
{
    if (m_conforming || !isMasked())
        return;
    const QString conformed = m_mask.conform(text());
    if (conformed == text())
        return;
    // Setting the text emits textChanged and so calls this method again; the flag ends that inner
    // call.
    m_conforming = true;
    const int cursor = cursorPosition();
    QLineEdit::setText(conformed);
    setCursorPosition(qMin(cursor, static_cast<int>(conformed.size())));
    m_conforming = false;
}

void EditBase::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    if (m_entered) {
        // Back from another window or a popup, or the focus kept after a refused exit. Back from a
        // message or a lookup of the program, the caret is placed as on entry; back from another
        // program, it stays where the user left it.
        if (event->reason() == Qt::ActiveWindowFocusReason && std::exchange(m_leftForOwnWindow, false))
            selectForEntry();
        return;
    }
    m_entered = true;
    m_leftForOwnWindow = false;
    // 1. Separators.
    if (m_kind == EditKind::Date || m_kind == EditKind::Integer || m_kind == EditKind::Currency)
        controls::setNumberSeparators(QLatin1Char('.'), QLatin1Char(','));
    // 2. Bold alone.
    setBoldStyle();
    // 3. Credits.
    if (m_kind != EditKind::Time)
        emptyCompleteCreditsRecord();
    // 4. The whole text selected (a blank mask: the caret at its start).
    selectForEntry();
    // 5. The form's OnEnter.
    emit entered();
}

void EditBase::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason) {
        if (event->reason() == Qt::ActiveWindowFocusReason && m_entered) {
            const QWidget* active = QApplication::activeWindow();
            // activeWindow() is null when another program has become active, so the flag is set
            // only for another window of this one, such as a message box.
            m_leftForOwnWindow = active && active != window();
        }
        return;
    }
    if (!m_entered)
        return; // a focus that bounced through here without an entry
    // Cleared before exitSteps(), which may call keepFocus() to set it again; clearing it
    // afterwards would undo that and bring on a second entry.
    m_entered = false;
    // The exit steps can show a message box, whose event loop may destroy this edit, so it is
    // checked before exited() is emitted.
    QPointer<EditBase> self(this);
    const bool raiseExit = exitSteps();
    if (self && raiseExit)
        emit exited();
}

// Keeps a record of three places, one each for K, T and Z, which may be filled in any order. Any
// other character resets it to blanks, and a repeated letter changes nothing. The dialog opens
// when the record is complete; for Time edits it is not entered in the class table.
void EditBase::updateCredits(QChar c)
{
    if (m_kind != EditKind::Time && creditsComplete())
        freeClassDialog(m_kind);
    const int slot = c == QLatin1Char('K') ? 0 : c == QLatin1Char('T') ? 1 : c == QLatin1Char('Z') ? 2 : -1;
    if (slot < 0)
        m_credits = QStringLiteral("   ");
    else if (m_credits.size() == 3 && m_credits[slot] == QLatin1Char(' '))
        m_credits[slot] = c;
    if (!creditsComplete())
        return;
    auto* dialog = new NotaAutor(m_kind, this);
    if (m_kind != EditKind::Time)
        classDialog(m_kind) = dialog;
    dialog->showModal();
}

// The credits record sees the character before the filter does, and keyPressed() is emitted even
// when the filter refused it. A null result means either a refusal or that the edit was destroyed
// on the way, so callers must check their own QPointer before going on.
QChar EditBase::passTypedCharacter(QChar c)
{
    QPointer<EditBase> self(this);
    updateCredits(c);
    if (!self)
        return {};
    QChar key = filterKey(c);
    emit keyPressed(key);
    if (!self)
        return {};
    return key;
}

void EditBase::typeCharacter(QChar c)
{
    if (isReadOnly() || !c.isPrint())
        return;
    if (isMasked())
        maskedType(c);
    else
        insert(QString(c));
}

void EditBase::keyPressEvent(QKeyEvent* event)
{
    // Taken first because a paste shortcut types no characters: left to QLineEdit below, it would
    // insert text past the filter and the mask.
    if (event->matches(QKeySequence::Paste)) {
        pasteFromClipboard();
        event->accept();
        return;
    }
    const QString typed = typedCharacters(event);
    // An empty text means a command or a movement key. In a masked edit, those that would change
    // the text are handled or swallowed here; the rest, such as arrows, go to QLineEdit.
    if (typed.isEmpty()) {
        if (isMasked()) {
            if (event->matches(QKeySequence::Cut)) {
                maskedCut();
                event->accept();
                return;
            }
            if (event->key() == Qt::Key_Delete || event->matches(QKeySequence::Delete)) {
                maskedDelete();
                event->accept();
                return;
            }
            // Editing that would take characters out of the mask's places.
            if (event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo) ||
                event->matches(QKeySequence::DeleteStartOfWord) || event->matches(QKeySequence::DeleteEndOfWord) ||
                event->matches(QKeySequence::DeleteEndOfLine) || event->matches(QKeySequence::DeleteCompleteLine) ||
                event->key() == Qt::Key_Backspace) {
                event->accept();
                return;
            }
        }
        QLineEdit::keyPressEvent(event);
        return;
    }

    QPointer<EditBase> self(this);
    for (const QChar c : typed) {
        const QChar key = passTypedCharacter(c);
        // Tested before the key, since a destroyed edit also gives a null key and nothing here may
        // be touched after that.
        if (!self)
            return;
        if (key.isNull())
            continue;
        if (key == QLatin1Char('\b')) {
            if (isReadOnly())
                continue;
            // The filter may turn another key into a backspace. Then the event cannot be passed on
            // as it is, and backspace() is called instead.
            if (isMasked())
                maskedBackspace();
            else if (event->key() == Qt::Key_Backspace)
                QLineEdit::keyPressEvent(event);
            else
                backspace();
        } else if (key == QLatin1Char('\r') || key == QLatin1Char('\n')) {
            // Never a line break. The key goes on as the platform's Enter (returnPressed).
            if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
                // Returns without the accept() below, so QLineEdit decides whether the Enter key
                // is accepted or goes on to the parent.
                QLineEdit::keyPressEvent(event);
                return;
            }
        } else {
            typeCharacter(key);
        }
    }
    // Refused characters are accepted as well, so they do not travel on to the parent widget.
    event->accept();
}

void EditBase::inputMethodEvent(QInputMethodEvent* event)
{
    const QString commit = event->commitString();
    // No committed text means a composition still in progress, or its end, which a masked edit
    // ignores.
    if (commit.isEmpty()) {
        if (!isMasked())
            QLineEdit::inputMethodEvent(event);
        return;
    }
    QPointer<EditBase> self(this);
    QString accepted;
    for (const QChar c : commit) {
        if (!c.isPrint())
            continue;
        const QChar key = passTypedCharacter(c);
        if (!self)
            return;
        if (!key.isNull() && key.isPrint())
            accepted += key;
    }
    if (isMasked()) {
        for (const QChar c : accepted)
            maskedType(c);
        event->accept();
        return;
    }
    // The event passed in is const in its commit text for this purpose, so a clone carries the
    // filtered characters, with the same replacement range, and its accepted state is copied back.
    std::unique_ptr<QInputMethodEvent> copy(event->clone());
    copy->setCommitString(accepted, event->replacementStart(), event->replacementLength());
    QLineEdit::inputMethodEvent(copy.get());
    event->setAccepted(copy->isAccepted());
}

// Pasted text is cut at its first line break and does not count as typing: it neither feeds the
// credits record nor emits keyPressed(). A plain edit filters each character with filterKey(); a
// masked one leaves the choice to the mask.
void EditBase::insertUserText(const QString& text)
{
    if (isReadOnly())
        return;
    const QString line = firstLine(text);
    if (isMasked()) {
        maskedPaste(line);
        return;
    }
    QString accepted;
    for (const QChar c : line) {
        const QChar key = filterKey(c);
        if (!key.isNull() && key.isPrint())
            accepted += key;
    }
    // With a selection, even an empty result is inserted, which removes the selected text; without
    // one there is nothing to do.
    if (!accepted.isEmpty() || hasSelectedText())
        insert(accepted);
}

void EditBase::pasteFromClipboard()
{
    insertUserText(QGuiApplication::clipboard()->text());
}

void EditBase::contextMenuEvent(QContextMenuEvent* event)
{
    // The platform's menu, with pasting (and in a masked edit cutting and deleting) done here.
    auto* menu = new QMenu(this);
    // popup() returns at once, so the menu deletes itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    auto add = [&](const char* name, const char* text, QKeySequence::StandardKey key, bool enabled, auto slot) {
        // Uses QLineEdit's own translation context, so Qt's translations supply the captions.
        QString caption = QCoreApplication::translate("QLineEdit", text);
        const QString shortcut = QKeySequence(key).toString(QKeySequence::NativeText);
        // The text after the tab is only shown in the menu's shortcut column; the key itself is
        // handled in keyPressEvent().
        if (key != QKeySequence::UnknownKey && !shortcut.isEmpty())
            caption += QLatin1Char('\t') + shortcut;
        QAction* action = menu->addAction(caption, this, slot);
        action->setObjectName(QString::fromLatin1(name));
        action->setEnabled(enabled);
    };
    const bool editable = !isReadOnly();
    // Cut and copy need the normal echo mode, so hidden text such as a password cannot reach the
    // clipboard from this menu. Delete below needs only a selection.
    const bool selection = hasSelectedText() && echoMode() == QLineEdit::Normal;
    add("edit-undo", "&Undo", QKeySequence::Undo, editable && isUndoAvailable() && !isMasked(), [this] { undo(); });
    add("edit-redo", "&Redo", QKeySequence::Redo, editable && isRedoAvailable() && !isMasked(), [this] { redo(); });
    menu->addSeparator();
    add("edit-cut", "Cu&t", QKeySequence::Cut, editable && selection, [this] {
        if (isMasked())
            maskedCut();
        else
            cut();
    });
    add("edit-copy", "&Copy", QKeySequence::Copy, selection, [this] { copy(); });
    add("edit-paste",
        "&Paste",
        QKeySequence::Paste,
        editable && !QGuiApplication::clipboard()->text().isEmpty(),
        [this] { pasteFromClipboard(); });
    add("edit-delete", "Delete", QKeySequence::UnknownKey, editable && hasSelectedText(), [this] {
        if (isMasked())
            maskedDelete();
        else
            del();
    });
    menu->addSeparator();
    add("select-all", "Select All", QKeySequence::SelectAll, !text().isEmpty() && selectedText() != text(), [this] {
        selectAll();
    });
    menu->popup(event->globalPos());
    event->accept();
}

void EditBase::mousePressEvent(QMouseEvent* event)
{
    QLineEdit::mousePressEvent(event);
    // A click in the empty part of a masked edit, past what was typed (the space right of the mask
    // included), would leave the caret where no digit can go: it goes to the first blank place.
    if (!isMasked() || event->button() != Qt::LeftButton || (event->modifiers() & Qt::ShiftModifier) ||
        hasSelectedText())
        return;
    const int pos = cursorPosition();
    const int blank = firstBlankPosition();
    // With "12/  /    " a click at 8 moves the caret to 3. With "12/  /2024" a click at 4 stays,
    // because filled places follow it.
    if (blank >= 0 && pos > blank && blankFrom(pos))
        setCursorPosition(blank);
}

void EditBase::mouseReleaseEvent(QMouseEvent* event)
{
    // The selection clipboard's middle-button paste is pasting like any other.
    if (event->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection()) {
        if (!isReadOnly()) {
            // The paste then goes in at the caret instead of replacing the selected text.
            deselect();
            insertUserText(QGuiApplication::clipboard()->text(QClipboard::Selection));
        }
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

// ---- masked editing: the text keeps the mask's length and literals ----

QString EditBase::blankedRange(const QString& text, int from, int to) const
{
    QString t = text;
    for (int i = qMax(0, from); i < qMin(to, static_cast<int>(t.size())); ++i) {
        if (!m_mask.isLiteral(i))
            t[i] = m_mask.blank();
    }
    return t;
}

// Returns -1 when no open place is blank, which callers must test before they use the result as a
// caret position.
int EditBase::firstBlankPosition() const
{
    const QString t = text();
    for (int i = 0; i < m_mask.length() && i < t.size(); ++i) {
        if (!m_mask.isLiteral(i) && t[i] == m_mask.blank())
            return i;
    }
    return -1;
}

// True as well when no open place lies at or after the position, as at the end of the text.
bool EditBase::blankFrom(int pos) const
{
    const QString t = text();
    for (int i = qMax(0, pos); i < m_mask.length() && i < t.size(); ++i) {
        if (!m_mask.isLiteral(i) && t[i] != m_mask.blank())
            return false;
    }
    return true;
}

// Overwrites one place instead of inserting, so nothing shifts. In an empty date, typing 1 and 2
// from the start fills places 0 and 1, and the caret then jumps over the '/' to 3.
void EditBase::maskedType(QChar c)
{
    if (isReadOnly())
        return;
    const bool selection = hasSelectedText();
    int pos = selection ? selectionStart() : cursorPosition();
    const int len = m_mask.length();
    while (pos < len && m_mask.isLiteral(pos))
        ++pos;
    // Tested before the selection is blanked, so a refused character leaves the selected text as
    // it was.
    if (pos >= len || !m_mask.accepts(pos, c))
        return;
    QString t = text();
    if (selection)
        t = blankedRange(t, selectionStart(), selectionEnd());
    t[pos] = m_mask.converted(pos, c);
    int next = pos + 1;
    while (next < len && m_mask.isLiteral(next))
        ++next;
    // The base setText() is used because the edit's own would put the caret back at the start; the
    // literals are already in place, so no fitting is needed.
    QLineEdit::setText(t);
    setCursorPosition(next);
}

void EditBase::maskedBackspace()
{
    if (isReadOnly())
        return;
    if (hasSelectedText()) {
        const int start = selectionStart();
        QLineEdit::setText(blankedRange(text(), start, selectionEnd()));
        setCursorPosition(start);
        return;
    }
    // Steps back over literals to the nearest open place. In "12/  /    " with the caret at 3, the
    // '/' at 2 is skipped, the 2 at place 1 is blanked, and the caret ends at 1.
    int pos = cursorPosition() - 1;
    while (pos >= 0 && m_mask.isLiteral(pos))
        --pos;
    if (pos < 0)
        return;
    QString t = text();
    t[pos] = m_mask.blank();
    QLineEdit::setText(t);
    setCursorPosition(pos);
}

// Blanks the next open place without drawing later characters in, and leaves the caret where it
// was: with the caret at 2, "12/05/2024" becomes "12/ 5/2024". A selection is blanked as a whole
// instead.
void EditBase::maskedDelete()
{
    if (isReadOnly())
        return;
    if (hasSelectedText()) {
        const int start = selectionStart();
        QLineEdit::setText(blankedRange(text(), start, selectionEnd()));
        setCursorPosition(start);
        return;
    }
    const int cursor = cursorPosition();
    int pos = cursor;
    while (pos < m_mask.length() && m_mask.isLiteral(pos))
        ++pos;
    if (pos >= m_mask.length())
        return;
    QString t = text();
    t[pos] = m_mask.blank();
    QLineEdit::setText(t);
    setCursorPosition(cursor);
}

void EditBase::maskedCut()
{
    if (isReadOnly() || !hasSelectedText())
        return;
    // The copy comes first, since the deletion also drops the selection; the copied text includes
    // the literals within it.
    copy();
    maskedDelete();
}

// Builds the whole result in t and sets it once. Pasting "5/3/2024" into an empty date gives "5 /3
// /2024": the 5 fills place 0, the '/' matches the literal at 2 and moves on to 3, and the 3 and
// the year follow in the same way.
void EditBase::maskedPaste(const QString& pasted)
{
    if (isReadOnly())
        return;
    QString t = text();
    int pos = cursorPosition();
    if (hasSelectedText()) {
        pos = selectionStart();
        t = blankedRange(t, pos, selectionEnd());
    }
    const int len = m_mask.length();
    for (const QChar c : pasted) {
        // The pasted text's own separator: on to the mask's next literal when it is that one.
        int literal = pos;
        while (literal < len && !m_mask.isLiteral(literal))
            ++literal;
        if (literal < len && t[literal] == c) {
            pos = literal + 1;
            continue;
        }
        int target = pos;
        while (target < len && m_mask.isLiteral(target))
            ++target;
        // The mask is full; the rest of the pasted text is dropped.
        if (target >= len)
            break;
        if (m_mask.accepts(target, c))
            t[target] = m_mask.converted(target, c);
        else if (c == m_mask.blank())
            t[target] = m_mask.blank();
        else
            continue; // refused, as a typed character would be
        pos = target + 1;
    }
    QLineEdit::setText(t);
    setCursorPosition(qMin(pos, len));
}
