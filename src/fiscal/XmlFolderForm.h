#pragma once

#include "platform/ProgressPacer.h"

#include <QDialog>
#include <QListView>
#include <QStringList>

class QGridLayout;
class QLineEdit;
class QPlainTextEdit;
class QStringListModel;
class QPushButton;
class QToolButton;
class TIntEdit;
class Connection;

namespace fiscal {

// The folder's file list: a model of the names alone, so that a folder of tens of thousands of
// files costs their names and no widget item each; the import run takes the same list.
class XmlFileList : public QListView
{
    Q_OBJECT

public:
    explicit XmlFileList(QWidget* parent);

    void setFiles(const QStringList& files);
    const QStringList& files() const { return m_files; }
    int count() const { return int(m_files.size()); }
    QString fileName(int row) const { return m_files.value(row); }
    int currentRow() const;
    void setCurrentRow(int row);

signals:
    void currentRowChanged(int row);

private:
    QStringList m_files;
    QStringListModel* m_model = nullptr;
};

// What the XML import forms share: the folder and its "*.xml" files, the counters, the read-only
// problem list and the two buttons. A run goes over the files in list order, selecting each and
// repainting before it is read, and does not start while another runs.
class XmlFolderForm : public QDialog
{
    Q_OBJECT

public:
    QLineEdit* diretor = nullptr;
    QToolButton* escolher = nullptr;
    XmlFileList* arquivos = nullptr;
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

    // Selects a file of the run and lets the window repaint: at the first file, then a few times a
    // second (a repaint at every file would cost more than a small file's reading).
    void selectFile(int row);
    // Selects the last file selectFile was given, if it is not shown yet: the run's end shows it.
    void showSelectedFile();
    // Appends the problem lines a run handed over.
    void addProblemLines(const QStringList& lines);
    static Connection& connection();
    static QString company();
    // Marks a run for its scope, also when it ends with an error; the file it last came to stays
    // selected.
    struct Running
    {
        explicit Running(XmlFolderForm& form)
            : m_form(form)
        {
            m_form.m_running = true;
            m_form.m_selectionPacer.reset();
            m_form.m_selectedRow = -1;
        }
        ~Running()
        {
            m_form.showSelectedFile();
            m_form.m_running = false;
        }
        XmlFolderForm& m_form;
    };
    bool m_running = false;

private:
    QGridLayout* m_counters = nullptr;
    QWidget* m_options = nullptr;
    ProgressPacer m_selectionPacer;
    int m_selectedRow = -1;       // the row selectFile was last given
    bool m_selectionShown = true; // and whether it is the one selected
};

} // namespace fiscal
