/*
 * Writes a fixed set of sample records into newly created shop tables. The constant arrays hold
 * the shop as rows that refer to each other mostly by position counted from 1, and one fill
 * function per table turns its rows into named fields, working out codes, dates and copied names.
 * fillDemoShop picks the functions whose area was asked for and lends each a Filler, which keeps
 * that one table open meanwhile. No fill function reads a table back, so their order does not
 * matter.
 */
#include "tools/demo_shop.h"

#include <filesystem>
#include <string_view>
#include <utility>
#include <vector>

#include "core/clock.h"
#include "core/cp850.h"
#include "core/value.h"
#include "engine/host_path.h"
#include "engine/workspace.h"
#include "store/catalogue.h"

namespace tools {
namespace {

using namespace core::literals;
using std::string_view;
using Fields = std::vector<std::pair<string_view, core::Value>>;

// The unit of each goods row must be one of these codes. Text with accents carries _cp to become
// code page 850; plain ASCII is the same in both.
struct Unit { string_view code, description; };
const Unit kUnits[] = {
    {"KG", "QUILOGRAMA"_cp}, {"UN", "UNIDADE"}, {"PCT", "PACOTE"},
    {"LT", "LITRO"},         {"CX", "CAIXA"},   {"DZ", "DÚZIA"_cp},
};

// The group column of kGoods repeats these names letter for letter, as the text itself is the
// link; rename a group in both places.
const string_view kGroups[] = {
    "MERCEARIA", "BEBIDAS", "LIMPEZA", "HIGIENE", "HORTIFRUTI", "FRIOS E LATICÍNIOS"_cp, "PADARIA",
};

struct Supplier {
  string_view name, address, district, city, cep, state, phone, fax, cgc, insc;
  int lastSaleDaysAgo;
  string_view active;
};
// A supplier's code is its place in this list, from 1. Goods use codes 1 to 5, so add new
// suppliers at the end or those links shift to another firm.
const Supplier kSuppliers[] = {
    {"ATACADÃO CAMPINEIRO DE ALIMENTOS LTDA"_cp, "AV. JOHN BOYD DUNLOP, 3900", "JARDIM IPAUSSURAMA",
     "CAMPINAS", "13.053-600", "SP", "19 322-1100", "19 322-1101", "45.123.678/0001-12",
     "244.12345.6789", 3, "S"},
    {"DISTRIBUIDORA DE BEBIDAS RIO PARDO LTDA", "RUA BARÃO DE JAGUARA, 1450"_cp, "CENTRO",
     "CAMPINAS", "13.015-002", "SP", "19 323-4580", "", "12.987.654/0001-33", "244.67890.1234",
     6, "S"},
    {"QUÍMICA LIMPEZA TOTAL IND. E COM. LTDA"_cp, "RUA DOMINGOS MANOEL, 77", "JARDIM SÃO DOMINGOS"_cp,
     "SUMARÉ"_cp, "13.171-110", "SP", "19 387-2020", "19 387-2021", "08.456.321/0001-70",
     "671.22334.4556", 21, "S"},
    {"HORTIFRUTI CEASA VALINHOS", "ROD. DOS ANDRADAS, KM 95", "CAPUAVA", "VALINHOS", "13.278-000",
     "SP", "19 386-9900", "", "23.111.222/0001-05", "714.55667.7889", 2, "S"},
    {"LATICÍNIOS SERRA AZUL S.A."_cp, "ESTRADA MUNICIPAL AMP-040, 1200", "ZONA RURAL", "AMPARO",
     "13.900-970", "SP", "19 380-7070", "19 380-7071", "61.078.905/0001-44", "168.99887.7665", 1,
     "S"},
    {"EMBALAGENS PAULISTA LTDA", "RUA DR. QUIRINO, 980", "CENTRO", "CAMPINAS", "13.015-081", "SP",
     "19 323-1515", "", "33.444.555/0001-66", "244.11223.3445", 400, "N"},
};

// quantity is the stock written as it stands: no fill function takes the sales off it or adds the
// inflows. supplier is a place in kSuppliers, from 1.
struct Goods {
  string_view name, group, type, unit;
  int quantity;
  double cost, price;
  int promotion, supplier;
  int expiresIn;  // days from today; -1: not perishable
  int minimum, maximum;
  string_view place, supplierCode;
};
// Sales and inflows name goods by their place here, so a row put in the middle shifts every later
// number. The shortest expiry is 9 days, for the bread, two more than the week the start-up check
// looks at. The mozzarella, 8 in stock against a minimum of 10, is the one row below its minimum.
const Goods kGoods[] = {
    {"ARROZ TIPO 1 5KG", "MERCEARIA", "T", "PCT", 48, 18.90, 24.90, 0, 1, -1, 20, 80, "A01", "ATC-1001"},
    {"FEIJAO CARIOCA 1KG", "MERCEARIA", "T", "PCT", 60, 6.20, 8.49, 0, 1, -1, 20, 90, "A01", "ATC-1002"},
    {"FEIJAO PRETO 1KG", "MERCEARIA", "T", "PCT", 35, 6.80, 8.99, 0, 1, -1, 10, 50, "A01", "ATC-1003"},
    {"FEIJAO E ARROZ COMBO 3KG", "MERCEARIA", "T", "PCT", 12, 11.50, 14.90, 5, 1, -1, 5, 24, "A01", "ATC-1010"},
    {"AÇÚCAR CRISTAL 5KG"_cp, "MERCEARIA", "T", "PCT", 30, 14.10, 18.49, 0, 1, -1, 10, 40, "A02", "ATC-1020"},
    {"CAFÉ TORRADO E MOÍDO 500G"_cp, "MERCEARIA", "T", "PCT", 40, 11.90, 16.90, 0, 1, -1, 15, 60, "A02", "ATC-1031"},
    {"ÓLEO DE SOJA 900ML"_cp, "MERCEARIA", "T", "UN", 54, 5.40, 7.29, 0, 1, -1, 20, 72, "A02", "ATC-1040"},
    {"SAL REFINADO 1KG", "MERCEARIA", "T", "PCT", 25, 1.60, 2.49, 0, 1, -1, 10, 40, "A03", "ATC-1050"},
    {"MACARRÃO ESPAGUETE 500G"_cp, "MERCEARIA", "T", "PCT", 70, 2.90, 4.29, 10, 1, -1, 20, 100, "A03", "ATC-1061"},
    {"FARINHA DE TRIGO 1KG", "MERCEARIA", "T", "PCT", 32, 3.80, 5.19, 0, 1, -1, 10, 50, "A03", "ATC-1070"},
    {"MOLHO DE TOMATE 340G", "MERCEARIA", "T", "UN", 80, 1.75, 2.79, 0, 1, -1, 24, 120, "A04", "ATC-1082"},
    {"LEITE CONDENSADO 395G", "MERCEARIA", "T", "UN", 45, 4.90, 6.99, 0, 1, -1, 12, 60, "A04", "ATC-1090"},
    {"REFRIGERANTE COLA 2L", "BEBIDAS", "T", "UN", 96, 5.60, 8.99, 0, 2, -1, 24, 144, "B01", "RP-200"},
    {"ÁGUA MINERAL SEM GÁS 1,5L"_cp, "BEBIDAS", "I", "UN", 120, 1.20, 2.49, 0, 2, -1, 48, 240, "B01", "RP-210"},
    {"SUCO DE LARANJA INTEGRAL 1L", "BEBIDAS", "T", "UN", 24, 6.90, 9.98, 0, 2, 25, 12, 48, "B02", "RP-230"},
    {"CERVEJA PILSEN LATA 350ML", "BEBIDAS", "O", "UN", 240, 2.65, 3.99, 5, 2, -1, 96, 480, "B03", "RP-301"},
    {"CERVEJA PILSEN CAIXA 12X350ML", "BEBIDAS", "O", "CX", 15, 30.50, 44.90, 0, 2, -1, 5, 30, "B03", "RP-312"},
    {"VINHO TINTO SECO 750ML", "BEBIDAS", "O", "UN", 18, 19.90, 32.90, 0, 2, -1, 6, 36, "B04", "RP-450"},
    {"DETERGENTE LÍQUIDO 500ML"_cp, "LIMPEZA", "T", "UN", 84, 1.85, 2.99, 0, 3, -1, 24, 120, "C01", "QLT-01"},
    {"SABÃO EM PÓ 1KG"_cp, "LIMPEZA", "T", "CX", 36, 8.90, 13.49, 0, 3, -1, 12, 48, "C01", "QLT-05"},
    {"ÁGUA SANITÁRIA 2L"_cp, "LIMPEZA", "T", "UN", 40, 3.10, 4.99, 0, 3, -1, 12, 60, "C02", "QLT-11"},
    {"DESINFETANTE LAVANDA 2L", "LIMPEZA", "T", "UN", 28, 5.20, 7.99, 0, 3, -1, 10, 40, "C02", "QLT-14"},
    {"ESPONJA DUPLA FACE C/3", "LIMPEZA", "T", "PCT", 50, 2.40, 3.99, 0, 3, -1, 15, 60, "C03", "QLT-20"},
    {"AMACIANTE DE ROUPAS 2L", "LIMPEZA", "T", "UN", 22, 7.80, 11.90, 0, 3, -1, 10, 36, "C03", "QLT-22"},
    {"PAPEL HIGIÊNICO FOLHA DUPLA 12 ROLOS"_cp, "HIGIENE", "T", "PCT", 30, 14.90, 21.90, 0, 1, -1, 10, 40, "D01", "ATC-2001"},
    {"SABONETE 90G", "HIGIENE", "T", "UN", 150, 1.30, 2.29, 0, 1, -1, 48, 200, "D01", "ATC-2010"},
    {"CREME DENTAL 90G", "HIGIENE", "T", "UN", 60, 2.70, 4.49, 0, 1, -1, 24, 96, "D02", "ATC-2020"},
    {"XAMPU 350ML", "HIGIENE", "T", "UN", 26, 8.40, 12.90, 0, 1, -1, 10, 36, "D02", "ATC-2031"},
    {"DESODORANTE AEROSOL 150ML", "HIGIENE", "T", "UN", 33, 9.10, 14.90, 0, 1, -1, 12, 48, "D03", "ATC-2040"},
    {"BANANA PRATA", "HORTIFRUTI", "I", "KG", 40, 3.20, 5.98, 0, 4, -1, 15, 60, "E01", ""},
    {"TOMATE ITALIANO", "HORTIFRUTI", "I", "KG", 25, 4.50, 7.98, 0, 4, -1, 10, 40, "E01", ""},
    {"BATATA INGLESA", "HORTIFRUTI", "I", "KG", 60, 2.80, 4.98, 0, 4, -1, 20, 80, "E02", ""},
    {"CEBOLA", "HORTIFRUTI", "I", "KG", 45, 2.60, 4.49, 0, 4, -1, 15, 60, "E02", ""},
    {"OVOS BRANCOS GRANDES", "HORTIFRUTI", "I", "DZ", 30, 6.90, 10.90, 0, 4, 18, 10, 40, "E03", "CV-OVO"},
    {"LEITE INTEGRAL UHT 1L", "FRIOS E LATICÍNIOS"_cp, "I", "LT", 144, 3.90, 5.49, 0, 5, 60, 48, 240, "F01", "SA-100"},
    {"QUEIJO MUSSARELA FATIADO", "FRIOS E LATICÍNIOS"_cp, "T", "KG", 8, 32.00, 49.90, 0, 5, 15, 10, 20, "F02", "SA-210"},
    {"MANTEIGA COM SAL 200G", "FRIOS E LATICÍNIOS"_cp, "T", "UN", 20, 7.90, 11.99, 0, 5, 40, 8, 30, "F02", "SA-230"},
    {"IOGURTE NATURAL 170G", "FRIOS E LATICÍNIOS"_cp, "T", "UN", 36, 1.90, 3.29, 0, 5, 12, 12, 48, "F03", "SA-300"},
    {"PÃO DE FORMA TRADICIONAL 500G"_cp, "PADARIA", "T", "PCT", 15, 5.90, 8.99, 0, 1, 9, 6, 24, "G01", "ATC-3001"},
    {"BISCOITO CREAM CRACKER 400G", "PADARIA", "T", "PCT", 42, 3.40, 5.49, 10, 1, -1, 12, 60, "G01", "ATC-3010"},
};

struct Person {
  string_view name, address, city, cep, state, phone, fax, cpf, identity;
  int number;  // tolerance in days (clients) or commission percent (employees)
};
const Person kClients[] = {
    {"MARIA APARECIDA DOS SANTOS", "RUA DAS PALMEIRAS, 120", "CAMPINAS", "13.010-120", "SP",
     "19 324-5521", "", "123.456.789-09", "12.345.678-9", 5},
    {"JOSÉ CARLOS PEREIRA"_cp, "AV. BRASIL, 1500, AP. 32", "CAMPINAS", "13.073-001", "SP",
     "19 325-8890", "", "234.567.890-92", "23.456.789-0", 10},
    {"ANA PAULA FERREIRA LIMA", "RUA CONCEIÇÃO, 455"_cp, "CAMPINAS", "13.010-050", "SP",
     "19 323-7712", "", "345.678.901-75", "34.567.890-1", 0},
    {"ANTÔNIO MARCOS DE OLIVEIRA"_cp, "RUA SANTOS DUMONT, 88", "VALINHOS", "13.270-210", "SP",
     "19 387-4410", "", "456.789.012-49", "45.678.901-2", 0},
    {"FRANCISCA RODRIGUES SILVA", "TRAVESSA DO ROSÁRIO, 12"_cp, "CAMPINAS", "13.015-150", "SP",
     "19 326-3003", "", "567.890.123-06", "56.789.012-3", 3},
    {"CONDOMÍNIO RESIDENCIAL JARDIM DAS FLORES"_cp, "AV. PRINCESA D'OESTE, 2100",
     "CAMPINAS", "13.026-000", "SP", "19 325-1000", "19 325-1001", "678.901.234-62",
     "", 15},
    {"LUCAS GABRIEL ALMEIDA", "RUA BARRETO LEME, 777", "CAMPINAS", "13.010-200", "SP",
     "19 329-6060", "", "789.012.345-20", "67.890.123-4", 0},
    {"PADARIA E CONFEITARIA PÃO DOURADO"_cp, "RUA ORLANDO CARPINO, 310", "SUMARÉ"_cp,
     "13.170-020", "SP", "19 387-5151", "19 387-5152", "890.123.456-10", "", 7},
};
const Person kEmployees[] = {
    {"CARLOS EDUARDO MOREIRA", "RUA DA ABOLIÇÃO, 501"_cp, "CAMPINAS", "13.041-445", "SP",
     "19 327-1122", "", "901.234.567-80", "18.765.432-1", 3},
    {"JULIANA SOUZA COSTA", "RUA MOGI MIRIM, 64", "CAMPINAS", "13.013-100", "SP", "19 328-3344",
     "", "012.345.678-90", "29.876.543-2", 2},
    {"ROBERTO ALVES NUNES", "AV. ANDRADE NEVES, 1800", "CAMPINAS", "13.013-161", "SP",
     "19 329-5566", "", "111.222.333-96", "30.987.654-3", 5},
};

// Unpaid gives PAGA N and the other two give S. PaidAtSale keeps the day of the sale as the
// movement date and never counts as a debt in owes().
enum class Payment { Unpaid, PaidAtSale, Settled };
// client and seller are places in kClients and kEmployees, from 1. dueIn counts from today and not
// from the sale, negative for the past: note 00000004 has dueIn -1 and soldDaysAgo 1, so it fell
// due on the day it was sold.
struct SaleNote {
  int client, seller;
  string_view type, number;
  int dueIn, soldDaysAgo;
  Payment payment;
  bool booked;
  std::vector<std::pair<int, int>> lines;  // goods number, quantity
};
const SaleNote kSales[] = {
    {1, 1, "VENDA", "00000001", 30, 5, Payment::Unpaid, true, {{1, 2}, {2, 3}, {7, 2}}},
    {2, 2, "VENDA", "00000002", 15, 3, Payment::Unpaid, true, {{17, 2}, {13, 4}}},
    {3, 1, "VENDA", "00000003", -10, 20, Payment::Settled, true, {{5, 1}, {6, 2}, {40, 3}}},
    {4, 2, "A VISTA", "00000004", -1, 1, Payment::PaidAtSale, true, {{16, 12}, {33, 2}}},
    {6, 3, "VENDA", "00000005", 3, 2, Payment::Unpaid, true, {{21, 6}, {19, 12}, {20, 4}}},
    {5, 1, "VENDA", "00000006", 30, 0, Payment::Unpaid, false, {{35, 6}}},
};

struct InflowNote {
  int supplier;
  string_view type, number;
  int daysAgo;
  bool booked;
  std::vector<std::pair<int, int>> lines;  // goods number, quantity
};
// The goods on each note belong to its supplier: note 00004567 from supplier 2 brings goods 16 and
// 13, both of supplier 2. InstallerTest checks only that goods and supplier exist.
const InflowNote kInflows[] = {
    {1, "NF", "00012345", 10, true, {{1, 24}, {2, 30}, {5, 20}}},
    {2, "NF", "00004567", 6, true, {{16, 120}, {13, 48}}},
    {5, "NF", "00000789", 1, false, {{35, 72}, {38, 24}}},
};

core::Value num(double v) { return core::Value::number(v); }
core::Date daysFromToday(int n) { return core::clock().today().plusDays(n); }
// number must lie from 1 to the 40 rows of kGoods, as it is used unchecked; 5 gives kGoods[4], the
// crystal sugar.
const Goods& goods(int number) { return kGoods[number - 1]; }

// Works out DEVE from the sales themselves, so no second list has to be kept in step. Client 1 has
// a booked unpaid note and gets true; client 4 paid at once and client 5's only note is not
// booked, so both get false.
bool owes(int client) {
  for (const SaleNote& s : kSales)
    if (s.client == client && s.booked && s.payment != Payment::PaidAtSale) return true;
  return false;
}

// One table opened exclusively in its own area of a private workspace.
class Filler {
 public:
  // select() comes first because the table opens in the area selected at that moment. The path is
  // built from the catalogue just as the installer builds it when creating the table.
  Filler(engine::Workspace& w, const std::string& folder, int area) : w_(w) {
    w_.select(area);
    w_.use((std::filesystem::path(folder) / engine::hostPath(store::tableDef(area).path)).string(),
           engine::OpenMode::Exclusive);
  }
  // Ties the open table to the object's life; a copy would close the area a second time, so
  // copying is deleted.
  ~Filler() { w_.close(); }
  Filler(const Filler&) = delete;
  Filler& operator=(const Filler&) = delete;

  // append() has to come first, since the puts fill the record it adds. Fields not in the list
  // keep what append() gave them.
  void add(const Fields& fields) {
    w_.append();
    for (const auto& [name, value] : fields) w_.put(name, value);
  }

 private:
  engine::Workspace& w_;
};

void fillUnits(Filler& f) {
  for (const Unit& u : kUnits) f.add({{"UNIDADE", u.code}, {"REFERENCIA", u.description}});
}

void fillGroups(Filler& f) {
  for (string_view g : kGroups) f.add({{"GRUPO", g}});
}

// The code is raised before it is written, so the first supplier gets 1 and codes equal record
// numbers, provided the table starts empty.
void fillSuppliers(Filler& f) {
  int code = 0;
  for (const Supplier& s : kSuppliers)
    f.add({{"CODIGO", num(++code)}, {"NOME", s.name}, {"ENDERECO", s.address},
           {"BAIRRO", s.district}, {"CIDADE", s.city}, {"CEP", s.cep}, {"ESTADO", s.state},
           {"FONE", s.phone}, {"FAX", s.fax}, {"CGC", s.cgc}, {"INSC", s.insc},
           {"ULTIMO", daysFromToday(-s.lastSaleDaysAgo)}, {"ATIVO", s.active}});
}

void fillGoods(Filler& f) {
  int code = 0;
  for (const Goods& g : kGoods) {
    // 0 counts as perishable and would expire today; -1 leaves the date empty. VENCIMENTO and
    // PERECIVEL cannot disagree because both follow this flag.
    const bool perishable = g.expiresIn >= 0;
    // A braced list is evaluated from left to right, so ++code in the first entry is done before
    // UV uses code. UV falls one to nine days back: code 1 gives 1 % 9 = 1 and so 2 days ago, code
    // 8 gives 9 and code 9 gives 1.
    f.add({{"CODIGO", num(++code)}, {"NOME", g.name}, {"TIPO", g.type}, {"UM", g.unit},
           {"QTDE", num(g.quantity)}, {"XPRECO", num(g.price)}, {"PRECOCUSTO", num(g.cost)},
           {"PROMOCAO", num(g.promotion)}, {"FORNECEDOR", num(g.supplier)},
           {"VENCIMENTO", perishable ? daysFromToday(g.expiresIn) : core::Date()},
           {"PERECIVEL", perishable ? "S" : "N"}, {"ESTOMIN", num(g.minimum)},
           {"ESTOMAX", num(g.maximum)}, {"GRUPO", g.group}, {"LOCAL", g.place},
           {"CODFORNEC", g.supplierCode}, {"UV", daysFromToday(-(code % 9) - 1)}});
  }
}

void fillClients(Filler& f) {
  int code = 0;
  for (const Person& p : kClients) {
    ++code;
    f.add({{"CODIGO", num(code)}, {"NOME", p.name}, {"ENDERECO", p.address}, {"CIDADE", p.city},
           {"CEP", p.cep}, {"ESTADO", p.state}, {"FONE", p.phone}, {"FAX", p.fax},
           {"TOLERANCIA", num(p.number)}, {"CPF", p.cpf}, {"IDENTIDADE", p.identity},
           {"DEVE", owes(code) ? "S" : ""}});
  }
}

void fillEmployees(Filler& f) {
  int code = 0;
  for (const Person& p : kEmployees)
    f.add({{"CODIGO", num(++code)}, {"NOME", p.name}, {"ENDERECO", p.address},
           {"CIDADE", p.city}, {"CEP", p.cep}, {"ESTADO", p.state}, {"FONE", p.phone},
           {"FAX", p.fax}, {"CPF", p.cpf}, {"IDENTIDADE", p.identity},
           {"PORCENT", num(p.number)}});
}

// Each line of a note becomes a record that repeats the note's number, client, dates and payment,
// so the six notes give 14 records. Client and goods names are copied from the arrays that fill
// their own tables, which keeps name and code matched.
void fillSales(Filler& f) {
  // The third note, sold 20 days ago and settled, gets 20 - 12 = 8 days ago, two days after it
  // fell due. A settled note needs soldDaysAgo of at least 12, or this date would lie in the
  // future.
  for (const SaleNote& s : kSales) {
    // A settled line carries the settlement date as its movement date.
    const int movedDaysAgo = s.payment == Payment::Settled ? s.soldDaysAgo - 12 : s.soldDaysAgo;
    for (const auto& [number, quantity] : s.lines) {
      const Goods& g = goods(number);
      // Price and discount come from the goods row: the 12 beer cans on note 00000004 get XPRECO
      // 3.99, the price of one can, and DESCONTO 5, the promotion of goods 16.
      f.add({{"FUNCOD", num(s.seller)}, {"DATAMOV", daysFromToday(-movedDaysAgo)},
             {"TIPO", s.type}, {"CLIENTE", kClients[s.client - 1].name}, {"CODIGO", num(s.client)},
             {"VENCIMENTO", daysFromToday(s.dueIn)}, {"NUMERO", s.number},
             {"PAGA", s.payment == Payment::Unpaid ? "N" : "S"}, {"MERCADORIA", g.name},
             {"MERCACOD", num(number)}, {"XPRECO", num(g.price)}, {"QTDE", num(quantity)},
             {"DESCONTO", num(g.promotion)}, {"BAIXA", s.booked}});
    }
  }
}

void fillInflows(Filler& f) {
  for (const InflowNote& n : kInflows)
    for (const auto& [number, quantity] : n.lines) {
      const Goods& g = goods(number);
      f.add({{"TIPO", n.type}, {"NUMERO", n.number}, {"DATA", daysFromToday(-n.daysAgo)},
             {"EMPRESACOD", num(n.supplier)}, {"MERCADORIA", g.name}, {"QTDE", num(quantity)},
             {"PRECOCUST", num(g.cost)}, {"DESCONTO", num(0)}, {"CONTABIL", "3.01"},
             {"FISCAL", "1.102"}, {"BAIXA", n.booked}});
    }
}

void fillConfig(Filler& f) {
  f.add({{"CAB", "MERCADINHO BOA ESPERANÇA LTDA"_cp},
         {"CAB1", "RUA DAS PALMEIRAS, 245 - CENTRO - CAMPINAS - SP - CEP 13.010-245"},
         {"CAB2", "FONE (19) 3231-4455 - CNPJ 12.345.678/0001-90"},
         {"NOTAS", num(0)}});
}

}  // namespace

// Nine tables have a fill function. An area without one, such as kOrc, is passed over in silence
// when it appears in areas, and its table stays empty.
void fillDemoShop(const std::string& folder, const std::set<int>& areas) {
  using Fill = void (*)(Filler&);
  const std::pair<int, Fill> fillers[] = {
      {store::kEstoque, fillGoods},    {store::kCliente, fillClients},
      {store::kFornec, fillSuppliers}, {store::kEntradas, fillInflows},
      {store::kSaida, fillSales},      {store::kUnidade, fillUnits},
      {store::kConfig, fillConfig},    {store::kFuncion, fillEmployees},
      {store::kGrupos, fillGroups},
  };
  engine::Workspace w;
  for (const auto& [area, fill] : fillers) {
    if (!areas.count(area)) continue;
    // Built inside the loop so that its destructor closes this table before the next one is opened
    // in the same workspace.
    Filler f(w, folder, area);
    fill(f);
  }
}

}  // namespace tools
