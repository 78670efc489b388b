#pragma once

#include "platform/Connection.h"

#include <QComboBox>
#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>

#include <functional>
#include <optional>

namespace frame {
struct FirstUseData;
}

// What the main window needs to know about how it was started; tests point it elsewhere.
struct StartupOptions
{
    QString exePath;                                                 // the program's own path
    std::function<std::optional<frame::FirstUseData>()> askFirstUse; // empty: the dialog
};

// The main window: owner of the one database connection and of the hidden company and branch
// lists that the working forms copy.
class TMenuPrinc : public QMainWindow
{
    Q_OBJECT

public:
    explicit TMenuPrinc(StartupOptions options, QWidget* parent = nullptr);
    ~TMenuPrinc() override;

    Connection ZConnection1;

    // Hidden lists read by the working forms.
    QComboBox* todas_as_empresas = nullptr;
    QComboBox* todas_as_filiais = nullptr;
    QComboBox* cgc_ies = nullptr;

    QStatusBar* barra_de_status = nullptr;
    QLabel* statusProducer = nullptr;
    QLabel* statusUser = nullptr;
    QLabel* statusDate = nullptr;

    // A missing INI or a failed connection asks for the end of the program once start-up is over.
    bool terminationRequested() const { return m_terminate; }

    // The application-wide error handler.
    void Tratamento_de_Erros(const std::exception& e);

    void FormCloseQuery();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void FormCreate();
    bool createFirstDatabase(const ConnectionParams& params);

    StartupOptions m_options;
    bool m_terminate = false;
};

// The one main window of the run (null before it exists).
TMenuPrinc* MenuPrinc();
