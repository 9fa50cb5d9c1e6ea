// The goods reports: the goods card, the shopping list, the inventory balance (printed or
// previewed, by cost or sale price), the goods of one group and the price list.
#pragma once

namespace reports {

// The card of the goods register's current item (its print pull-down, "Selecionada").
void FICHAMERC();

// The goods whose stock is below their maximum, with the quantity to buy.
void LISTA();

// The inventory balance: the live goods with a quantity, by tax class ("T", "I", "O"), priced
// at cost or sale price, with subtotals carried across pages, a grand total and the signature.
enum class BalancePrice { Cost, Sale };
enum class BalanceOutput { Printer, Preview };  // Preview: "balanco.txt" shown in the viewer
void balance(BalancePrice price, BalanceOutput output);

void BCUSTO();   // printed, PRECOCUSTO
void BVENDA();   // printed, XPRECO
void VBCUSTO();  // previewed, PRECOCUSTO
void VBVENDA();  // previewed, XPRECO

// The pull-down of the four balance variants.
void BALANCO();

// The goods of a group chosen from the groups list, zero quantities included, with a total.
void MERCGRUPO();

// The price list of every live goods item, or ("Não" to "Imprimir geral ?") of the goods of a
// supplier chosen from the suppliers list.
void GPRECO();

}  // namespace reports
