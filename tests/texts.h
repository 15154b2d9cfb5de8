// The texts the programs print, as the tests expect them: one copy for every test, so that a
// text changed in a program is changed here once. custom_card.cmake reads the card's labels and
// column from this file too.
#pragma once

#include "card_holder.h"

#include <cstddef>
#include <string>
#include <string_view>

#define CELSIUS_PROMPT "Nhap c:"
#define CELSIUS_RESULT "do F="
#define METRES_PROMPT " nhap m : "
#define METRES_RESULT "ft = "

// The card: each label in column 1, each value from this column, one blank after each value
// but the last, which ends the output.
inline constexpr std::size_t card_value_column = 21;
inline constexpr const char* card_labels[] = {
    "name :", "date of birth:", "address:", "carreer:", "mail:"};
inline constexpr const char* card_values[] = {CARD_NAME, CARD_DATE_OF_BIRTH, CARD_ADDRESS,
                                              CARD_OCCUPATION, CARD_MAIL};

// The card as the program prints it, with line_end between its lines.
inline std::string card_text(std::string_view line_end = "\n")
{
    std::string card;
    for (std::size_t i = 0; i < std::size(card_labels); ++i) {
        if (i > 0)
            card.append(" ").append(line_end);
        const std::string label = card_labels[i];
        card += label + std::string(card_value_column - 1 - label.size(), ' ') + card_values[i];
    }
    return card;
}
