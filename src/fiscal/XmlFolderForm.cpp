/*
 * Shows a folder's XML files and follows an import run through them, with its counters and problem
 * lines. Leaving the folder field or picking a folder refills the list, and full paths are built
 * from that same field and the listed names. A derived form adds its counters and options and
 * calls finishLayout to place them. During a run selectFile notes each row but shows it only when
 * the pacer allows, and showSelectedFile catches up at the end.
 */
#include "fiscal/XmlFolderForm.h"

#include "controls/Inteiro.h"
#include "fiscal/FiscalValues.h"
#include "frame/Contabil.h"
#include "frame/Generic.h"
#include "platform/RunEvents.h"
#include "platform/WindowPlacement.h"

#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringListModel>
#include <QToolButton>
#include <QVBoxLayout>

#include <stdexcept>

namespace fiscal {

XmlFileList::XmlFileList(QWidget* parent)
    : QListView(parent)
    , m_model(new QStringListModel(this))
{
    // setModel gives the view a new selection model, so the connection to selectionModel() below
    // has to come after it.
    setModel(m_model);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Every row is one line of text: the view need not measure each of them.
    setUniformItemSizes(true);
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& current) {
        emit currentRowChanged(current.isValid() ? current.row() : -1);
    });
}

void XmlFileList::setFiles(const QStringList& files)
{
    m_files = files;
    // Replacing the strings resets the model, so no row is current afterwards and currentRow()
    // gives -1.
    m_model->setStringList(m_files);
}

int XmlFileList::currentRow() const
{
    return currentIndex().isValid() ? currentIndex().row() : -1;
}

void XmlFileList::setCurrentRow(int row)
{
    setCurrentIndex(m_model->index(row));
}

XmlFolderForm::XmlFolderForm(const QString& objectName, const QString& caption, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(objectName);
    setWindowTitle(caption);
    diretor = new QLineEdit(this);
    diretor->setObjectName(QStringLiteral("diretor"));
    escolher = new QToolButton(this);
    escolher->setObjectName(QStringLiteral("escolher"));
    escolher->setText(QStringLiteral("..."));
    arquivos = new XmlFileList(this);
    arquivos->setObjectName(QStringLiteral("arquivos"));
    erros = new QPlainTextEdit(this);
    erros->setObjectName(QStringLiteral("erros"));
    erros->setReadOnly(true);
    erros->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    importar = new QPushButton(QStringLiteral("&Importar XMLs"), this);
    importar->setObjectName(QStringLiteral("importar"));
    verificar = new QPushButton(QStringLiteral("&Verificar Importação"), this);
    verificar->setObjectName(QStringLiteral("verificar"));
    // The grid has no parent yet; finishLayout hands it to the window's layout, so a form must not
    // leave that call out.
    m_counters = new QGridLayout;
    m_options = new QWidget(this);
    // The layout installs itself on m_options, which owns it; addOption finds it again through
    // layout().
    new QVBoxLayout(m_options);
    m_options->layout()->setContentsMargins(0, 0, 0, 0);

    // editingFinished comes on Enter or when the field loses focus, so the folder is not listed
    // again at every letter typed.
    connect(diretor, &QLineEdit::editingFinished, this, &XmlFolderForm::diretorChange);
    connect(escolher, &QToolButton::clicked, this, [this] {
        const QString folder = placement::chooseFolder(this, windowTitle(), diretor->text());
        // An empty answer leaves the folder and its list as they were.
        if (!folder.isEmpty()) {
            diretor->setText(QDir::toNativeSeparators(folder));
            // setText does not emit editingFinished, so the list is refilled by a direct call.
            diretorChange();
        }
    });
}

TIntEdit* XmlFolderForm::addCounter(const char* name, const QString& caption)
{
    auto* counter = new TIntEdit(this);
    counter->setObjectName(QString::fromLatin1(name));
    counter->setReadOnly(true);
    counter->setValue(0);
    // An empty QGridLayout already reports one row, so the first counter goes into row 1, the
    // second into row 2, and row 0 stays empty.
    const int row = m_counters->rowCount();
    m_counters->addWidget(counter, row, 0);
    m_counters->addWidget(new QLabel(caption, this), row, 1);
    return counter;
}

void XmlFolderForm::addOption(QWidget* option)
{
    m_options->layout()->addWidget(option);
}

// To be called once for each form: Qt does not accept a second layout on a widget that has one.
void XmlFolderForm::finishLayout()
{
    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(new QLabel(QStringLiteral("Pasta:"), this));
    folderRow->addWidget(diretor, 1);
    folderRow->addWidget(escolher);
    auto* left = new QVBoxLayout;
    left->addLayout(folderRow);
    left->addWidget(arquivos, 1);
    auto* right = new QVBoxLayout;
    right->addLayout(m_counters);
    right->addWidget(m_options);
    right->addWidget(erros, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(importar);
    buttons->addWidget(verificar);
    right->addLayout(buttons);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(right, 1);
    resize(760, 460);
}

void XmlFolderForm::diretorChange()
{
    // Trimmed here and in filePath alike, so that both mean the same folder.
    arquivos->setFiles(ListXmlFiles(diretor->text().trimmed()));
}

QString XmlFolderForm::filePath(int row) const
{
    return QDir(diretor->text().trimmed()).filePath(arquivos->fileName(row));
}

void XmlFolderForm::selectFile(int row)
{
    // Noted before the pacer is asked, so a skipped row is not lost: if rows 10 to 14 come while
    // it is not due, none is shown, and showSelectedFile then goes straight to 14.
    m_selectedRow = row;
    m_selectionShown = false;
    if (!m_selectionPacer.due())
        return;
    showSelectedFile();
    // Reached only after a file was shown, so events are handled at the pacer's rate and not for
    // every file.
    ProcessRunEvents(this, connection());
}

void XmlFolderForm::showSelectedFile()
{
    // Running sets the row to -1, so a run that came to no file leaves the list's selection alone.
    if (m_selectionShown || m_selectedRow < 0)
        return;
    arquivos->setCurrentRow(m_selectedRow);
    m_selectionShown = true;
}

void XmlFolderForm::addProblemLines(const QStringList& lines)
{
    for (const QString& line : lines)
        erros->appendPlainText(line);
}

// Looked up at each call and not kept. Without a main window it throws instead of following a null
// pointer.
Connection& XmlFolderForm::connection()
{
    TMenuPrinc* main = MenuPrinc();
    if (!main)
        throw std::logic_error("the XML imports need the main window's connection");
    return main->ZConnection1;
}

QString XmlFolderForm::company()
{
    return session().CurrentCompany;
}

} // namespace fiscal
