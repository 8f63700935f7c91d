#pragma once
// For measuring start-up: with the environment variable
// TARVESSA_EXIT_AFTER_FIRST_PAINT set, the program ends as soon as its main
// window has been painted for the first time, without tearing anything down.
class Shell;

void exitAfterFirstPaintWhenAsked(Shell &shell);
