#pragma once

#include <QDialog>
#include <QStringList>

class QGridLayout;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class TIntEdit;
class Connection;

namespace fiscal {

// What the XML import forms share: the folder and its "*.xml" files, the counters, the read-only
// problem list and the two buttons. A run goes over the files in list order, selecting each and
// repainting before it is read, and does not start while another runs.
class XmlFolderForm : public QDialog
{
    Q_OBJECT

public:
    QLineEdit* diretor = nullptr;
    QToolButton* escolher = nullptr;
    QListWidget* arquivos = nullptr;
    QPlainTextEdit* erros = nullptr;
    QPushButton* importar = nullptr;
    QPushButton* verificar = nullptr;

    // Refills the file list from the folder.
    void diretorChange();
    QString filePath(int row) const;

protected:
    XmlFolderForm(const QString& objectName, const QString& caption, QWidget* parent);
    // Adds a counter with its caption under the file list.
    TIntEdit* addCounter(const char* name, const QString& caption);
    void addOption(QWidget* option);
    void finishLayout();

    // Selects a file and lets the window repaint.
    void selectFile(int row);
    void addProblemLines(const QStringList& lines, qsizetype& shown);
    static Connection& connection();
    static QString company();
    // Marks a run for its scope, also when it ends with an error.
    struct Running
    {
        explicit Running(bool& flag)
            : m_flag(flag)
        {
            m_flag = true;
        }
        ~Running() { m_flag = false; }
        bool& m_flag;
    };
    bool m_running = false;

private:
    QGridLayout* m_counters = nullptr;
    QWidget* m_options = nullptr;
};

} // namespace fiscal
