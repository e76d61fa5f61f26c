/*
 * Compiles only if the headers included here supply ID_JOIN.
 */
#include "Varnok.h"
#include "VarnokChat.h"

int joinId() {
    return ID_JOIN;
}
