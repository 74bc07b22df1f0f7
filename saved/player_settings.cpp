/*
 * Defines the global settings copy, which holds the defaults until start-up fills it.
 */
#include "saved/player_settings.h"

cPlayerDataSettings g_PlayerDataSettings;
