// How users reach us, as the boxes name it: the product's site, and support for the tuner cards.
// The one place these are kept; they are string literals so that box texts can be put together
// at compile time.
#pragma once

#define KAVREL_SITE "https://kavrel.ru"
#define KAVREL_SUPPORT_EMAIL "support@kavrel.ru"
#define KAVREL_SUPPORT_MESSENGER "ICQ 600-101-202"

// The tuner makers' sites that end the messages about a missing tuner library.
#define KAVREL_BEHOLDER_SITE "http://www.beholder.ru"
#define KAVREL_AVERMEDIA_SITE "http://www.avermedia.com"
