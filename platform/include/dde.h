// DDE: the records that WM_DDE_ACK, WM_DDE_ADVISE, WM_DDE_DATA and WM_DDE_POKE carry. The messages
// themselves are in windows.h. Include windows.h first.
#ifndef ORVA_DDE_H
#define ORVA_DDE_H

#include <windows.h>

#pragma pack(push, 2)

// DDE records: the flag words are bit fields of one 16-bit word, low bit first.
typedef struct tagDDEACK {
    WORD bAppReturnCode : 8;
    WORD reserved : 6;
    WORD fBusy : 1;
    WORD fAck : 1;
} DDEACK;

typedef struct tagDDEADVISE {
    WORD reserved : 14;
    WORD fDeferUpd : 1;
    WORD fAckReq : 1;
    int16_t cfFormat;
} DDEADVISE;

typedef struct tagDDEDATA {
    WORD unused : 12;
    WORD fResponse : 1;
    WORD fRelease : 1;
    WORD reserved : 1;
    WORD fAckReq : 1;
    int16_t cfFormat;
    BYTE Value[1];
} DDEDATA;

typedef struct tagDDEPOKE {
    WORD unused : 13;
    WORD fRelease : 1;
    WORD fReserved : 2;
    int16_t cfFormat;
    BYTE Value[1];
} DDEPOKE;
#pragma pack(pop)

static_assert(sizeof(DDEACK) == 2 && sizeof(DDEADVISE) == 4 && sizeof(DDEDATA) == 6 && sizeof(DDEPOKE) == 6);

#endif
