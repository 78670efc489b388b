#include "frame/MainMenu.h"

#include <QStringList>

namespace frame {

namespace {

QString text(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

MenuEntry top(const char* name, const char* caption, int help)
{
    MenuEntry e;
    e.name = text(name);
    e.kind = MenuKind::TopMenu;
    e.caption = text(caption);
    e.helpContext = help;
    return e;
}

MenuEntry submenu(const char* name, const char* parent, const char* caption, int position = 0, int help = 0)
{
    MenuEntry e = top(name, caption, help);
    e.parent = text(parent);
    e.kind = MenuKind::Submenu;
    e.position = position;
    return e;
}

MenuEntry submenuFollowingItems(const char* name, const char* parent, const char* caption)
{
    MenuEntry e = submenu(name, parent, caption);
    e.visibleWithControlledItems = true;
    return e;
}

constexpr OpenMode Show = OpenMode::Show;
constexpr OpenMode Once = OpenMode::Once;
constexpr OpenMode Modal = OpenMode::Modal;
constexpr OpenMode Browse = OpenMode::Browse;
constexpr OpenMode ShowModal = OpenMode::ShowModal;

MenuEntry form(const char* name,
               const char* parent,
               const char* caption,
               int position,
               OpenMode mode,
               const char* formClass,
               int help)
{
    MenuEntry e = submenu(name, parent, caption, position, help);
    e.kind = MenuKind::Form;
    e.mode = mode;
    e.formClass = text(formClass);
    return e;
}

MenuEntry
command(const char* name, const char* parent, const char* caption, MenuCommand command, QKeySequence shortcut = {})
{
    MenuEntry e = submenu(name, parent, caption);
    e.kind = MenuKind::Command;
    e.command = command;
    e.shortcut = shortcut;
    return e;
}

MenuEntry separator(const char* parent)
{
    MenuEntry e;
    e.parent = text(parent);
    e.kind = MenuKind::Separator;
    return e;
}

} // namespace

const QList<MenuEntry>& mainMenuEntries()
{
    // clang-format off
    static const QList<MenuEntry> entries = {
        top("menu1", "&Cadastro", 800),
        form("menu101", "menu1", "Plano de Contas", 1, Show, "TT_Plano1", 1400),
        form("menu102", "menu1", "Conta Contabil", 2, Show, "TT_cco", 1500),
        form("menu103", "menu1", "Centro de Custo", 3, Show, "TT_cce", 1600),
        form("menu104", "menu1", "Histórico", 4, Show, "TT_his", 1700),
        submenu("menu105", "menu1", "Empresa e Filial", 5, 1800),
        form("CadastrodeEmpresas1", "menu105", "Cadastro de Empresas", 0, Show, "TT_Emp", 0),
        form("CadastrodeFiliais1", "menu105", "Cadastro de Filiais", 0, Show, "TCAD_FILIAIS", 0),
        form("menu106", "menu1", "Clientes", 6, Modal, "Tcad_clientes", 0),
        form("menu107", "menu1", "Parâmetros", 7, Show, "TT_Param", 1900),
        form("c2", "menu1", "CFOP", 0, Modal, "TT_cfop", 0),
        separator("menu1"),
        command("EfetuarLogOff1", "menu1", "Efetuar LogOff", MenuCommand::LogOff),
        command("menu199", "menu1", "Fim", MenuCommand::Quit, QKeySequence(Qt::Key_F10)),
        top("menu2", "&Digitação", 900),
        form("menu201", "menu2", "Lançamentos Contábeis", 21, Show, "TT_Digl", 2000),
        form("menu202", "menu2", "Manutenção de Lançamentos Contábeis", 22, Show, "TT_Exclusao2", 2100),
        form("menu203", "menu2", "Exclusão de Documentos", 23, Show, "TT_Exclusao", 2200),
        separator("menu2"),
        form("menu204", "menu2", "Saldo Inicial", 24, Show, "TT_SdInic", 2300),
        form("menu205", "menu2", "Integração Entradas Estoque  ->  Lançam Contábeis", 25, Show, "TT_i_entra", 0),
        form("menu206", "menu2", "Integração Entradas Estoque  ->  Livro de Entrada", 26, Show, "TT_i_entra2", 0),
        form("menu207", "menu2", "Manutenção Livro de Entradas", 27, Show, "TT_livroe", 0),
        form("menu208", "menu2", "Integração Financeiro/Contas a Pagar  ->  Lançam Contábeis", 28, Show, "TT_i_saida", 0),
        form("menu209", "menu2", "Manutenção Livro de Saídas", 29, Modal, "TT_livros", 0),
        form("menu210", "menu2", "Gerar Arquivo de ICMS - SINTEGRA", 30, Show, "Tgerar_ICMS", 0),
        separator("menu2"),
        submenuFollowingItems("menu211a", "menu2", "Integração com Módulo de Produção/Cargas"),
        form("menu211", "menu211a", "Integração de NF/NF-Fatura", 31, Modal, "TT_i_producao_nf", 0),
        form("menu212", "menu211a", "Integração de Recebimentos", 32, Modal, "TT_i_producao_recebimentos", 0),
        form("IntegraodeNFNFFaturaCT1", "menu211a", "Integração de NF/NF-Fatura/CT", 0, Modal, "TT_i_cargas", 0),
        form("Integrao1", "menu2", "Integração com Módulo Folha de Pagamento", 0, Modal, "TT_I_Folha", 0),
        submenu("I1", "menu2", "Integração com Módulo Bilheteria", 0, 0),
        form("I3", "I1", "Importar Arquivos XML (Bilhetes de Passagem)", 0, Modal, "TT_i_importaXML", 0),
        form("IntegraoBilhetesBPE1", "I1", "Integração Bilhetes BPE", 0, Modal, "TT_i_bpe", 0),
        form("I2", "I1", "Integração com Financeiro", 0, Modal, "TT_i_bilheteria", 0),
        separator("menu2"),
        form("EmissodeDocumentosFiscaisestabelecidospeloMunicpio1", "menu2", "Emissão de Documentos Fiscais estabelecidos pelo Município", 0, Modal, "TT_dig_doc", 0),
        top("menu3", "&Mensal", 1000),
        form("menu301", "menu3", "Mês Contabil", 41, Show, "TT_mes1", 2400),
        form("menu302", "menu3", "Recalcula Contas Sintéticas", 42, Modal, "TT_recalc", 2500),
        form("menu303", "menu3", "Gerar Contra Partida nos Lançamentos", 43, Modal, "TT_partida", 0),
        separator("menu3"),
        form("menu304", "menu3", "MANAD - Manual Normativo de Arquivos Digitais", 0, Modal, "TManad", 0),
        submenu("SPEDSistemaPblicodeEscrituraoDigital1", "menu3", "SPED - Sistema Público de Escrituração Digital", 0, 0),
        form("SPEDContabilFiscal1", "SPEDSistemaPblicodeEscrituraoDigital1", "SPED Contabil - ECD", 0, Modal, "TT_sped", 0),
        form("SPEDFiscalEFD1", "SPEDSistemaPblicodeEscrituraoDigital1", "SPED Fiscal - EFD", 0, Modal, "TT_sped3", 0),
        form("SPEDPisCofins1", "SPEDSistemaPblicodeEscrituraoDigital1", "SPED Contribuições - EFD", 0, Modal, "TT_sped2", 0),
        form("SINCOSistemaIntegradodeColeta1", "menu3", "SINCO - Sistema Integrado de Coleta", 0, Modal, "TT_sinco", 0),
        form("FCONTProgramadoControleFiscalContbildeTransio1", "menu3", "FCONT - Programa do Controle Fiscal Contábil de Transição", 0, Modal, "TT_fcont", 0),
        separator("menu3"),
        command("E1", "menu3", "EFD - REINF", MenuCommand::Reinf),
        separator("menu3"),
        submenu("n12", "menu3", "NFe / BPe", 0, 0),
        form("P2", "n12", "Posição das NFe - SEFAZ", 0, Modal, "Tctb_pos_SEFAZ", 0),
        form("i4", "n12", "Importar XML NFe", 0, Modal, "TT_xml_NFe", 0),
        form("C1", "n12", "Movimento de Vendas (BPe)", 0, Modal, "TT_con_NFe", 0),
        top("menu4", "Consultas", 1100),
        submenu("Cadastro3", "menu4", "Cadastro", 0, 2600),
        form("menu401", "Cadastro3", "Plano de Contas", 61, Browse, "TTPlano2", 3300),
        form("menu402", "Cadastro3", "Conta Contabil", 62, Browse, "TTcco2", 3400),
        form("menu403", "Cadastro3", "Histórico", 63, Browse, "TThis2", 3500),
        form("menu404", "Cadastro3", "Saldo Contabil", 64, Show, "TT_sal1", 3600),
        form("menu405", "Cadastro3", "Centro de Custo", 65, Browse, "TTcce2", 3700),
        form("menu406", "Cadastro3", "Empresa", 66, Browse, "TTemp2", 3800),
        form("Clientes1", "Cadastro3", "Clientes", 0, Browse, "Tcon_clientes", 0),
        submenu("Mensal3", "menu4", "Movimentação", 0, 2700),
        form("menu407", "Mensal3", "Crítica de Lançamentos", 67, Modal, "Tcon_critica", 3900),
        form("menu408", "Mensal3", "Balancetes", 68, Modal, "Tcon_balanc", 4000),
        form("menu409", "Mensal3", "Diário", 69, Modal, "Tcon_diario", 4100),
        form("menu410", "Mensal3", "Razão", 70, Modal, "Tcon_razao", 4200),
        form("bpe", "Mensal3", "Movimento de Vendas (BPE)", 0, Modal, "TT_srvp", 0),
        top("menu5", "&Relatórios", 1200),
        submenu("Cadastro2", "menu5", "Cadastro", 0, 2800),
        form("menu501", "Cadastro2", "Plano de Contas", 101, Once, "Tctb_plano", 4300),
        form("menu502", "Cadastro2", "Conta Contabil", 102, Once, "Tctb_conta", 4400),
        form("menu503", "Cadastro2", "Histórico", 103, Once, "Tctb_histo", 4500),
        form("menu504", "Cadastro2", "Saldo Contabil", 104, Once, "Tctb_saldo", 4600),
        form("menu505", "Cadastro2", "Centro de Custo", 105, Once, "Tctb_custo", 4700),
        form("menu506", "Cadastro2", "Empresa", 106, Once, "Tctb_empr1", 4800),
        submenu("Mensal1", "menu5", "Movimentação", 0, 2900),
        form("menu507", "Mensal1", "Crítica de Lançamentos", 107, Once, "Tctb_critica", 4900),
        form("menu508", "Mensal1", "Balancetes", 108, Once, "Tctb_balanc", 5000),
        form("menu509", "Mensal1", "Diário", 109, Once, "Tctb_diario", 5100),
        form("menu510", "Mensal1", "Razão", 110, Once, "Tctb_raz", 5200),
        separator("Mensal1"),
        form("N9", "Mensal1", "Documentos Integrados", 0, Modal, "Tctb_nf_integradas", 0),
        form("p1", "Mensal1", "Posição Financeira (Entradas/Saídas)", 0, Modal, "Tctb_posicao_financeira", 0),
        separator("Mensal1"),
        form("menu511", "Mensal1", "Livro de Registro de Entrada", 111, Once, "Tctb_livroe", 0),
        form("menu512", "Mensal1", "Livro de Registro de Saída", 112, Once, "Tctb_livros", 0),
        separator("Mensal1"),
        form("D1", "Mensal1", "Demonstrativo Receita/Despesa", 0, Once, "Tctb_demonstra_RD", 0),
        submenu("Anual1", "menu5", "Anual", 0, 3000),
        form("menu513", "Anual1", "Termo de Abertura", 113, Once, "Tctb_abertura", 5300),
        form("menu514", "Anual1", "Termo de Encerramento", 114, Once, "Tctb_encerra", 5400),
        top("menu6", "&Anual", 1300),
        form("menu601", "menu6", "Exercício Fiscal", 141, Show, "TT_exe1", 3100),
        form("menu602", "menu6", "Apuração de Resultado", 142, Show, "TT_Apura", 0),
        top("Ajuda1", "Ajuda", 0),
        command("Contedo1", "Ajuda1", "Conteúdo", MenuCommand::HelpContents),
        command("ComoUsaroHelp1", "Ajuda1", "Como Usar o Help", MenuCommand::HelpHowTo),
        form("VerificaodeTabelasendices1", "Ajuda1", "Verificação de Tabelas e Índices", 0, Modal, "Tcheck_tables", 0),
        command("AtualizaodeVerso1", "Ajuda1", "Atualização de Versão", MenuCommand::Updater),
        separator("Ajuda1"),
        form("Sobre1", "Ajuda1", "Sobre...", 0, ShowModal, "TAboutBox", 0),
    };
    // clang-format on
    return entries;
}

const QStringList& loginMenus()
{
    static const QStringList menus = {
        QStringLiteral("menu1"),
        QStringLiteral("menu2"),
        QStringLiteral("menu3"),
        QStringLiteral("menu4"),
        QStringLiteral("menu5"),
        QStringLiteral("menu6"),
    };
    return menus;
}

} // namespace frame
