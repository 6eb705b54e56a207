/*
 * Holds the one definition behind the header's two extern declarations.
 */
#include "saver/saver_lists.h"

TStrings MovieList;
TStrings PictureList;
