#pragma once

#include <QWidget>

// The producer's logo, drawn rather than loaded so that the program carries no picture files.
class ProducerLogo : public QWidget
{
public:
    explicit ProducerLogo(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The splash window shown while start-up creates the forms.
class TApres : public QWidget
{
public:
    explicit TApres(QWidget* parent = nullptr);
};
