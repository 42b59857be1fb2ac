meta:
  id: map_dat
  title: map.dat, the 51 places of the game's map
  application: datainit, datarestore
  file-extension: dat
  endian: le
  imports:
    - short_string
doc: |
  51 records of 23 bytes back to back, 1173 bytes, no header: record k is the
  place on data line k + 1 of map.dtf. datainit writes the file; datarestore
  reads the 51 records and ignores any bytes after them.
seq:
  - id: places
    type: place
    size: 23
    repeat: expr
    repeat-expr: 51
types:
  place:
    seq:
      - id: group_number
        type: s1
        doc: The group of the place (map.dtf columns 4-5); from datainit -9 to 99.
      - id: name
        type: short_string(14)
        doc: The name of the place (map.dtf columns 7-20, trailing blanks dropped).
      - id: extra_byte
        type: u1
        doc: Not carried by map.dtf; datainit writes 0.
      - id: initial_value
        type: s4
        doc: The initial value (map.dtf columns 22-23); from datainit -9 to 99.
      - id: extra_word
        type: u2
        doc: Not carried by map.dtf; datainit writes 0.
