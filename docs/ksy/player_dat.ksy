meta:
  id: player_dat
  title: player.dat, the running state of the game's 25 players
  application: datainit
  file-extension: dat
  endian: le
  imports:
    - short_string
doc: |
  25 records of 75 bytes back to back, 1875 bytes, no header. datainit writes
  the file fresh, every record with the initial values given here; the game
  keeps its players' state in it, and neither tool reads it. The fields are
  named by their place and kind, as the tools give them no meaning.
seq:
  - id: players
    type: player
    size: 75
    repeat: expr
    repeat-expr: 25
types:
  player:
    seq:
      - id: byte_a
        type: u1
        doc: Initially 0.
      - id: text_a
        type: short_string(8)
        doc: Initially empty.
      - id: text_b
        type: short_string(14)
        doc: Initially empty.
      - id: number_a
        type: u2
        doc: Initially 0.
      - id: number_b
        type: u2
        doc: Initially 0.
      - id: number_c
        type: u2
        doc: Initially 0.
      - id: long_number_a
        type: s4
        doc: Initially 0.
      - id: number_d
        type: u2
        doc: Initially 0.
      - id: byte_b
        type: u1
        doc: Initially 0.
      - id: date_time_text
        type: short_string(17)
        doc: A date and time, initially "99/99/99 00:00:00".
      - id: byte_row_a
        size: 9
        doc: Nine bytes, initially 0.
      - id: byte_row_b
        size: 9
        doc: Nine bytes, initially 0.
      - id: byte_c
        type: u1
        doc: Initially 0.
