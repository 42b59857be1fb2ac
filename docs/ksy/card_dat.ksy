meta:
  id: card_dat
  title: card.dat, the game's cards behind a header that counts them
  application: datainit, datarestore
  file-extension: dat
  endian: le
  imports:
    - short_string
doc: |
  Records of 80 bytes back to back: record 0 is the header, whose first field
  counts the cards, and record k (1 to the count) is the card on data line k of
  card.dtf. A count of 0 or less means no cards. datainit writes the file and
  rewrites the header after every card, so the count never exceeds the complete
  cards that follow it (a run stopped between a card and the header after it
  leaves one card more than counted, and one interrupted before the first
  header an empty file); datarestore reads the header and then exactly that
  many cards, and ignores any bytes after them.
seq:
  - id: header
    type: header
    size: 80
  - id: cards
    type: card
    size: 80
    repeat: expr
    repeat-expr: 'header.count > 0 ? header.count : 0'
types:
  header:
    doc: A card record whose type field holds the number of cards.
    seq:
      - id: count
        type: s2
        doc: The number of cards, 0 to 32767 as datainit writes it.
      - id: p1
        type: s2
        doc: datainit writes 0.
      - id: p2
        type: s2
        doc: datainit writes 0.
      - id: p3
        type: s4
        doc: datainit writes 0.
      - id: message
        type: short_string(64)
        doc: datainit writes it empty.
      - id: filler
        size: 5
        doc: datainit writes five blanks (0x20).
  card:
    seq:
      - id: card_type
        type: s2
        doc: The card's type (card.dtf columns 4-5).
      - id: p1
        type: s2
        doc: The first parameter (card.dtf columns 7-10).
      - id: p2
        type: s2
        doc: The second parameter (card.dtf columns 12-15).
      - id: p3
        type: s4
        doc: The third parameter (card.dtf columns 17-22).
      - id: message
        type: short_string(64)
        doc: The message (card.dtf columns 24-87, trailing blanks dropped).
      - id: filler
        size: 5
        doc: Not carried by card.dtf; datainit writes five blanks (0x20).
