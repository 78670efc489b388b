#pragma once

#include <QChar>
#include <QDate>
#include <QFontMetrics>
#include <QLineEdit>
#include <QList>
#include <QString>

#include <functional>

class QFocusEvent;
class QInputMethodEvent;
class QKeyEvent;

// What the five edit controls share: the process-wide settings they read, the
// edit mask of the two masked edits, and the base class that does focus entry and exit, the key
// filter and the hidden credits record.
namespace controls {

// The five control classes; each has its own credits dialog.
enum class EditKind { Text, Date, Integer, Currency, Time };

// Today's date as the edits see it: the system's, or the one a test has fixed.
QDate today();
// An invalid date puts the system's date back.
void setTodayForTests(const QDate& date);

// The system's information sound. A test may replace it (an empty function puts the beep back).
void informationSound();
void setInformationSoundForTests(std::function<void()> sound);

// The display date pattern in the classic notation ("dd/mm/yyyy", 'm' for the month). The main
// window sets it at start-up from its configuration; "dd/mm/yyyy" until then.
QString displayDatePattern();
void setDisplayDatePattern(const QString& pattern);
// A date written with such a pattern (d, dd, m, mm, yy, yyyy; anything else is copied).
QString formatDate(const QDate& date, const QString& pattern);
// The platform's reading of a date text: day, month and year in the pattern's order (the order of
// the first 'd', 'm' or 'y' in it; day-month-year when it has none), separated by '/', blanks
// allowed around the numbers; a missing year is the current one; a year of one or two digits is
// placed within the 100 years around currentYear (currentYear - 50 to currentYear + 49).
// True when the text is such a date and the three numbers form a calendar date.
bool readDate(const QString& text, const QString& pattern, int currentYear, QDate& out);

// The process-wide number separators; the date and numeric edits set '.' and ',' when they
// receive the focus.
QChar decimalSeparator();
QChar thousandSeparator();
void setNumberSeparators(QChar decimal, QChar thousands);

// Leading and trailing blanks and control characters removed (every character up to ' ').
QString trimBlanks(const QString& text);

// An edit mask in the classic notation: "99/99/9999;1; " is the mask, whether the literals are
// kept in the text ('1'; only that form is supported: the text always holds them) and the blank
// character. Mask characters: '0' digit, '9' optional digit, '#' optional digit or sign, 'L'/'l'
// letter, 'A'/'a' letter or digit, 'C'/'c' any character (upper case: required); '>' and '<'
// turn the following input to upper or lower case, "<>" ends that, '!' is accepted and ignored;
// '_' is a literal blank; '\' makes the next character a literal; every other character is a
// literal of the text.
class EditMask
{
public:
    EditMask() = default;
    explicit EditMask(const QString& mask);

    const QString& source() const { return m_source; }
    bool isEmpty() const { return m_slots.isEmpty(); }
    int length() const { return static_cast<int>(m_slots.size()); }
    QChar blank() const { return m_blank; }
    bool isLiteral(int pos) const;
    // Whether a character may stand at an input position (after the case conversion).
    bool accepts(int pos, QChar c) const;
    QChar converted(int pos, QChar c) const;
    // The text with every input position blank ("  /  /    ").
    QString emptyText() const;
    // The text with every input position holding the widest character it accepts in the given
    // font: what the field must have room for.
    QString widestText(const QFontMetrics& metrics) const;
    // Any text laid onto the mask: each field between literals takes the text's characters up to
    // that literal, padded with blanks; characters an input position does not accept become
    // blanks. A text already in the mask's form is returned as it is.
    QString conform(const QString& text) const;

private:
    enum class Kind { Literal, Digit, DigitOrSign, Letter, LetterOrDigit, Any };
    enum class Case { Keep, Upper, Lower };
    struct Slot
    {
        Kind kind = Kind::Literal;
        Case caseMode = Case::Keep;
        QChar literal;
    };
    QString m_source;
    QList<Slot> m_slots;
    QChar m_blank {u' '};
};

} // namespace controls

// Base of TTextEdit, TDataEdit, TIntEdit, TCurrencyEdit and THoraEdit: a one-line edit that
//  - on focus entry runs the class's entry steps (separators, bold, credits, select all) and then
//    emits entered() (the form's OnEnter);
//  - filters every typed character (credits record first, then the class's filter; a refused key
//    becomes the null character), emits keyPressed() (the form's OnKeyPress, which may change the
//    key or set it to null) and then acts on the key;
//  - on focus exit runs the class's exit steps and then emits exited() (the form's OnExit), unless
//    the exit steps refused the text and kept the focus without an exit (the date edit).
// Focus changes that only activate or deactivate the window, or open a popup, are neither entry
// nor exit: the form's active control stays the same.
class EditBase : public QLineEdit
{
    Q_OBJECT
    Q_PROPERTY(int tag READ tag WRITE setTag)

public:
    ~EditBase() override;

    controls::EditKind kind() const { return m_kind; }

    // The component's Tag: selects the variant of the key and exit rules.
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

    // MaxLength as the forms give it: 0 (the default) means no limit.
    int maxLength() const;
    void setMaxLength(int length);

    // Text as code sets it: no normalisation until the edit loses the focus. A masked edit lays
    // the text onto its mask.
    void setText(const QString& text);
    void clear();

    // The credits record: empty, or three slots for 'K', 'T' and 'Z' ("   " to "KTZ").
    const QString& creditsRecord() const { return m_credits; }
    bool creditsComplete() const { return m_credits == QLatin1String("KTZ"); }

    // The edit mask of the masked edits (empty for the others).
    const controls::EditMask& mask() const { return m_mask; }
    bool isMasked() const { return !m_mask.isEmpty(); }

    // Where typing lands when the edit is entered other than by a click: a masked edit with nothing
    // typed has its caret at its first input position (a selection of blanks would leave the caret
    // past the mask's end); any other text is selected whole, so that typing replaces it.
    void selectForEntry();

    // A masked edit is never narrower than its whole mask, in bold too (the edit turns bold while
    // it has the focus).
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void entered();
    void exited();
    // The key after the filter, '\b' for Backspace and '\r' for Enter; null when refused.
    void keyPressed(QChar& key);

protected:
    EditBase(controls::EditKind kind, QWidget* parent);

    // The class's filter of one typed character: the character to act on, or null.
    virtual QChar filterKey(QChar key) const = 0;
    // The class's exit steps; false when the text was refused and no exit is to be raised.
    virtual bool exitSteps() = 0;

    // Shared steps.
    void setBoldStyle();
    void setNormalStyle();
    void emptyCompleteCreditsRecord(); // and free the class's dialog
    // Gives the focus back to the edit from inside the exit steps; the edit stays the form's
    // active control, so the next exit runs the exit steps again, and no entry steps run now.
    void keepFocus();

    // Masked edits.
    void setMask(const QString& mask);

    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // Credits record update for one typed character; opens the dialog when it becomes "KTZ".
    void updateCredits(QChar c);
    // The typed-character path: credits, filter, OnKeyPress; the key to act on (null: nothing).
    QChar passTypedCharacter(QChar c);
    void typeCharacter(QChar c);
    // Pasted or dropped text: it passes the key filter character by character (refused characters
    // are dropped), so a pasted letter never reaches a digit-only field; masked edits apply the mask.
    void insertUserText(const QString& text);
    void pasteFromClipboard();
    void conformToMask();

    // Masked editing.
    void maskedType(QChar c);
    void maskedBackspace();
    void maskedDelete();
    void maskedPaste(const QString& text);
    void maskedCut();
    QString blankedRange(const QString& text, int from, int to) const;
    // The first input position still blank, or -1 when the mask is filled.
    int firstBlankPosition() const;
    // Whether every input position from pos on is blank: pos lies past what was typed.
    bool blankFrom(int pos) const;
    // The width the whole mask's text takes in the edit's font or its bold form, whichever is wider.
    int maskTextWidth() const;

    controls::EditKind m_kind;
    int m_tag = 0;
    QString m_credits;
    controls::EditMask m_mask;
    bool m_entered = false; // the edit is the form's active control
    // The focus went to another window of the program (a message, a lookup) while the edit was the
    // form's active control: when it comes back, the program is giving it the focus.
    bool m_leftForOwnWindow = false;
    bool m_conforming = false;
};
