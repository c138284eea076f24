! Reads a link file by its own head line, as the analysis programs that take these files do:
! the first line is the format of every line after it. Prints each link as the sender, the
! receiver and the weight read back, the weight with 17 significant digits after the point.
!
!   link-reader FILE i|f      i: integer weights, f: double-precision weights
program link_reader
  implicit none
  character(len=4096) :: path, style
  character(len=256) :: head
  integer :: sender, receiver, whole, status, last
  double precision :: weight

  call get_command_argument(1, path)
  call get_command_argument(2, style)
  open (unit=10, file=trim(path), status='old', action='read', iostat=status)
  if (status /= 0) stop 2
  read (10, '(A)', iostat=status) head
  if (status /= 0) stop 3
  ! The line ends in CR LF: the format is the text up to its closing parenthesis.
  last = index(head, ')', back=.true.)
  if (last == 0) stop 4
  do
    if (style(1:1) == 'i') then
      read (10, head(1:last), iostat=status) sender, receiver, whole
      weight = whole
    else
      read (10, head(1:last), iostat=status) sender, receiver, weight
    end if
    if (status < 0) exit
    if (status > 0) stop 5
    write (*, '(I0,1X,I0,1X,ES25.16E3)') sender, receiver, weight
  end do
end program link_reader
