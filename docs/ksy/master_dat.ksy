meta:
  id: master_dat
  title: master.dat, the running state of the whole game
  application: datainit
  file-extension: dat
  endian: le
  imports:
    - short_string
doc: |
  One record of 65 bytes. datainit writes the file fresh with the initial values
  given here; the game keeps its state in it, and neither tool reads it. The
  fields are named by their place and kind, as the tools give them no meaning.
seq:
  - id: master
    type: master
    size: 65
types:
  master:
    seq:
      - id: number_a
        type: u2
        doc: Initially 0.
      - id: date_time_text_a
        type: short_string(17)
        doc: A date and time, initially "99/99/99 00:00:00".
      - id: date_time_text_b
        type: short_string(17)
        doc: A date and time, initially "99/99/99 00:00:00".
      - id: date_time_text_c
        type: short_string(17)
        doc: A date and time, initially "99/99/99 00:00:00".
      - id: number_b
        type: u2
        doc: Initially 0.
      - id: number_c
        type: u2
        doc: Initially 0.
      - id: byte_a
        type: u1
        doc: Initially 0.
      - id: long_number_a
        type: s4
        doc: Initially 200.
