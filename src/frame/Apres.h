#pragma once

#include <QDialog>
#include <QWidget>

// The producer's logo, drawn rather than loaded so that the program carries no picture files.
class ProducerLogo : public QWidget
{
public:
    explicit ProducerLogo(QWidget* parent = nullptr, QSize size = QSize(289, 130));

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The word "Contabilidade" as the main window and the login panel show it under the logo.
class CaptionPicture : public QWidget
{
public:
    explicit CaptionPicture(QWidget* parent = nullptr, QSize size = QSize(289, 35));

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The splash window shown while start-up creates the forms.
class TApres : public QWidget
{
public:
    explicit TApres(QWidget* parent = nullptr);
};

// "Sobre o Sistema": the program's name, version and the producer's logo; it closes from its title
// bar.
class TAboutBox : public QDialog
{
    Q_OBJECT

public:
    explicit TAboutBox(QWidget* parent = nullptr);
};
