/*
 * Fills the ECD parameters from a generated company: codes, classifier mask and year come from it,
 * and the remaining fields are fixed literals, so two companies of the same shape get the same
 * settings.
 */
#pragma once

#include "statutory/EcdGeneration.h"
#include "support/BenchData.h"

namespace bench {

// The ECD's parameters for the generated company's year, as the benchmarks write it.
inline statutory::EcdParams ecdParams(const bench::GeneratedCompany& company)
{
    statutory::EcdParams p;
    p.company = company.company;
    // Needs at least one branch; generateCompany lists "000" first.
    p.branch = company.branches.first();
    p.consolidate = true; // the lines of every branch, as a company's book holds them
    // Padded with trailing spaces to 40 characters.
    p.companyName = QStringLiteral("EMPRESA DE MEDICAO LTDA").leftJustified(40);
    p.classifierMask = company.mask;
    p.plan = company.plan;
    p.book = QStringLiteral("1");
    p.entity = QStringLiteral("00");
    p.referentialInstitution = QStringLiteral("1");
    p.purpose = QStringLiteral("0");
    p.companySize = QStringLiteral("0");
    p.nireIndicator = QStringLiteral("1");
    p.situation = QStringLiteral("0");
    p.centralisation = QStringLiteral("0");
    p.chartChange = QStringLiteral("0");
    p.referentialChart = QStringLiteral("1");
    p.boardNumber = QStringLiteral("42200012345");
    p.boardDate = QStringLiteral("03/05/2010");
    // The whole calendar year as day-first text: 2024 gives 01/01/2024 to 31/12/2024.
    p.start = QStringLiteral("01/01/%1").arg(company.year);
    p.end = QStringLiteral("31/12/%1").arg(company.year);
    p.municipality = QStringLiteral("4205407");
    // Marked as found by hand, since nothing is looked up here.
    p.identity.found = true;
    p.identity.cnpjDigits = QStringLiteral("12345678000195");
    p.identity.uf = QStringLiteral("SC");
    p.identity.city = QStringLiteral("FLORIANOPOLIS");
    return p;
}

} // namespace bench
