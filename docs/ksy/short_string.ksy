meta:
  id: short_string
  title: A text field of a datatools record
  application: datainit, datarestore
  encoding: Shift_JIS
doc: |
  A text field of `capacity` bytes of text behind a count byte: `capacity + 1`
  bytes in all. The first `count` bytes after the count byte are the text,
  Shift_JIS counted in bytes; a text cut inside a double-byte character ends
  with its lead byte. The bytes after the text are slack: the tools write zeros
  there and never read them. A count byte over the capacity, found only in a
  damaged file, stands for the whole `capacity` bytes.
params:
  - id: capacity
    type: u1
    doc: The most bytes of text the field holds (8, 14, 17 or 64).
seq:
  - id: count
    type: u1
    doc: The length of the text in bytes.
  - id: text
    type: str
    size: 'count < capacity ? count : capacity'
  - id: slack
    size: 'capacity - (count < capacity ? count : capacity)'
    doc: Zeros as the tools write them; carries nothing.
