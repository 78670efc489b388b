#pragma once

#include "platform/report/ReportForm.h"

#include <QDate>

#include <array>

class Connection;

struct SefazReportParams
{
    QString company;
    QString companyName;
    QString producerName;
    QDate today;
    QDate from;
    QDate to;
    std::array<bool, 7> boxes {true, true, true, true, true, true, true};
};

// "SEFAZ": the NF-e of the period with their position at the tax authority and a summary of counts.
class Tqr_SEFAZ : public report::ReportForm
{
public:
    Tqr_SEFAZ(Connection& connection, SefazReportParams params);

private:
    SefazReportParams m_params;
    std::array<int, 7> m_counts {};
};
