/*
 * Wraps single 8255A accesses; INITPORTS has to come first, since its mode word makes port A an
 * output.
 */
#include "card/ports.h"

#include "card/card.h"
#include "platform/ports.h"

namespace card {

void INITPORTS() { labpc::outportb(ppi_control, working_mode); }

void RESETPORTS() { labpc::outportb(ppi_control, reset_mode); }

std::uint8_t READPORTB() { return labpc::inportb(port_b); }

void WRITEPORTA(std::uint8_t value) { labpc::outportb(port_a, value); }

}  // namespace card
